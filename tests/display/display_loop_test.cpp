// Runs of the display loop on a replayed log: the bottom rows, the pace, and
// the keys that arrive while the loop waits.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "display/gps_display.h"
#include "support/display_fixture.h"
#include "state/shared_state.h"

namespace {

using display_testing::DisplayTest;
using display_testing::Gga;
using display_testing::kEscapeWord;
using display_testing::Rmc;

class DisplayLoopTest : public DisplayTest {
 protected:
  void SetUp() override { UseTestMap(); }
  std::string RmcAt(int x, int y) { return Rmc(LatitudeOf(y), LongitudeOf(x), "123519"); }

  // Row 25 as the run wrote it: (tick, text) for every write of column 1.
  std::vector<std::pair<long, std::string>> BottomRow() const { return TextsAt(25, 1); }
};

TEST_F(DisplayLoopTest, CorruptedSentenceIsShownForEighteenTicksThenCleared) {
  std::string corrupted = RmcAt(820, 300);
  corrupted[20] = corrupted[20] == '1' ? '2' : '1';
  ReplayLog({RmcAt(810, 300), corrupted, RmcAt(830, 300)});
  KeyAt(80, kEscapeWord);
  StartGpsDisplay();

  const auto rows = BottomRow();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_NE(rows[0].second.find("MPH"), std::string::npos) << rows[0].second;
  EXPECT_EQ(rows[1].second, "CORRUPTED NMEA0183 DATA");
  EXPECT_EQ(rows[2].second, "") << "cleared, and the previous summary is not restored";
  EXPECT_EQ(rows[2].first - rows[1].first, 18);
  EXPECT_NE(rows[3].second.find("MPH"), std::string::npos);
  EXPECT_EQ(shared.cursorX, 830);
}

TEST_F(DisplayLoopTest, ARecordCycleTakesTheReplayDelay) {
  ReplayLog({RmcAt(810, 300), RmcAt(820, 300), RmcAt(830, 300)});
  KeyAt(100, kEscapeWord);
  StartGpsDisplay();
  const auto rows = BottomRow();
  ASSERT_EQ(rows.size(), 3u);
  // 18 ticks of record wait, then the two blink pauses of 9 ticks each.
  EXPECT_EQ(rows[1].first - rows[0].first, 36);
  EXPECT_EQ(rows[2].first - rows[1].first, 36);
}

TEST_F(DisplayLoopTest, PolicyThreeTakesBothTypesUntilTheFirstRmc) {
  shared.sentencePolicy = 3;
  const float latitude = LatitudeOf(310);
  const float longitude = LongitudeOf(810);
  ReplayLog({Gga(latitude, longitude, "120000"), Gga(latitude, longitude, "120001"), Rmc(latitude, longitude, "120002"),
             Gga(latitude, longitude, "120003"), Rmc(latitude, longitude, "120004"), Gga(latitude, longitude, "120005")});
  KeyAt(160, kEscapeWord);
  StartGpsDisplay();
  std::vector<std::string> summaries;
  for (const auto& [tick, text] : BottomRow()) summaries.push_back(text);
  ASSERT_EQ(summaries.size(), 4u);
  EXPECT_NE(summaries[0].find("FOOT/FEET"), std::string::npos) << summaries[0];
  EXPECT_NE(summaries[1].find("FOOT/FEET"), std::string::npos) << summaries[1];
  EXPECT_NE(summaries[2].find("MPH"), std::string::npos) << summaries[2];
  EXPECT_NE(summaries[3].find("MPH"), std::string::npos) << summaries[3];
  EXPECT_EQ(shared.sentencePolicy, 1);
}

TEST_F(DisplayLoopTest, EscapeDuringTheReplayWaitEndsTheLoopAfterThatPass) {
  ReplayLog({RmcAt(810, 300), RmcAt(900, 340)});
  KeyAt(5, kEscapeWord);
  StartGpsDisplay();
  EXPECT_EQ(shared.cursorX, 810) << "the pass that read the key drew its fix";
  EXPECT_EQ(BottomRow().size(), 1u);
  EXPECT_EQ(Ticks(), 36u);
}

TEST_F(DisplayLoopTest, EscapeDuringAHaltContinuesTheDisplay) {
  ReplayLog({RmcAt(810, 300), RmcAt(820, 300), RmcAt(830, 300), RmcAt(840, 300), RmcAt(850, 300)});
  KeyAt(5, ' ');
  KeyAt(100, kEscapeWord);  // ends the halt, nothing else
  KeyAt(190, kEscapeWord);
  StartGpsDisplay();
  const auto rows = BottomRow();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].first, 18);
  EXPECT_EQ(rows[1].first, 100 + 18) << "halted from tick 36 to tick 100";
  EXPECT_EQ(shared.cursorX, 840);
}

TEST_F(DisplayLoopTest, ReplayedNoteHaltsTheDisplayUntilAKey) {
  ReplayLog({RmcAt(810, 300), "$NOTE AT THE BRIDGE", RmcAt(820, 300)});
  KeyAt(200, 'x');
  KeyAt(201, kEscapeWord);
  StartGpsDisplay();
  const auto notes = TextsAt(24, 1);
  bool shown = false;
  for (const auto& [tick, text] : notes) shown = shown || text == " AT THE BRIDGE";
  EXPECT_TRUE(shown);
  // The record after the note is drawn, then the display halts until tick
  // 200, and the next pass starts the log again from its first record.
  const auto rows = BottomRow();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_LT(rows[1].first, 100);
  EXPECT_GE(rows[2].first, 200);
  EXPECT_EQ(shared.cursorX, 810);
}

// A note halts the display as the space bar does, but at pace F a note comes
// every few passes: Escape ending a note's halt must end the display, while
// Escape ending the user's own halt still only continues it. A key typed
// before the halt begins (while the note chimes, from tick 54 to 65, or
// earlier in the pass that reads the note, from tick 36) ends it as well:
// the halting blank must not throw it away.
struct HaltKey {
  std::uint64_t tick;
  std::uint16_t word;
};
struct HaltCase {
  const char* what;
  std::vector<HaltKey> keys;
  bool endsAtTheNote;  // else the display goes on until the Escape at tick 400
  bool goesOnAtOnce;   // the key came before the halt: the next pass follows without a wait
};

class NoteHaltTest : public DisplayLoopTest, public ::testing::WithParamInterface<HaltCase> {};

TEST_P(NoteHaltTest, EscapeEndingANotesHaltEndsTheDisplayButNotTheUsersHalt) {
  const HaltCase& c = GetParam();
  std::vector<std::string> log = {RmcAt(810, 300), "$NOTE AT THE BRIDGE"};
  for (int k = 0; k < 20; ++k) log.push_back(RmcAt(820 + k, 300));
  ReplayLog(log);
  for (const HaltKey& key : c.keys) KeyAt(key.tick, key.word);
  StartGpsDisplay();
  if (c.endsAtTheNote) {
    EXPECT_EQ(shared.cursorX, 820) << "the pass that halted at the note drew its fix";
    EXPECT_LT(Ticks(), c.goesOnAtOnce ? 100u : 250u);
  } else {
    EXPECT_GT(Ticks(), 400u);
  }
  if (c.goesOnAtOnce && !c.endsAtTheNote) {
    // The note's pass draws at tick 65 and ends at 83; the passes after it
    // draw at about 101 and 137.
    int fixesBeforeTick150 = 0;
    for (const auto& [tick, text] : BottomRow()) fixesBeforeTick150 += tick < 150 && text.find("MPH") != std::string::npos;
    EXPECT_GE(fixesBeforeTick150, 3) << "the halt waited for another key";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NoteHaltTest,
    ::testing::Values(HaltCase{"EscapeEndsTheNotesHalt", {{200, kEscapeWord}, {400, kEscapeWord}}, true, false},
                      HaltCase{"AnotherKeyEndsTheNotesHalt", {{200, 'x'}, {400, kEscapeWord}}, false, false},
                      HaltCase{"EscapeEndsTheUsersHaltAfterANotesHalt",
                               {{200, 'x'}, {250, ' '}, {300, kEscapeWord}, {400, kEscapeWord}},
                               false, false},
                      HaltCase{"EscapeDuringTheChimeEndsTheNotesHalt", {{58, kEscapeWord}, {400, kEscapeWord}}, true,
                               true},
                      HaltCase{"EscapeEarlierInThePassEndsTheNotesHalt", {{40, kEscapeWord}, {400, kEscapeWord}},
                               true, true},
                      HaltCase{"EscapeAmongKeysDuringTheChimeEndsTheNotesHalt",
                               {{56, 'x'}, {58, kEscapeWord}, {60, 'y'}, {400, kEscapeWord}},
                               true, true},
                      HaltCase{"AnotherKeyDuringTheChimeEndsTheNotesHalt", {{58, 'x'}, {400, kEscapeWord}}, false,
                               true}),
    [](const ::testing::TestParamInfo<HaltCase>& info) { return std::string(info.param.what); });

// At pace F a note follows at once after the user went on from the last one:
// an Escape pressed 0.3 s later falls into the next note's chime, and must
// end the display there rather than leave it halted.
TEST_F(DisplayLoopTest, AtPaceFEscapeSoonAfterGoingOnFromANoteEndsTheDisplay) {
  std::vector<std::string> log;
  for (int k = 0; k < 10; ++k) {
    log.push_back(RmcAt(810 + k, 300));
    log.push_back("$NOTE STOP " + std::to_string(k));
  }
  ReplayLog(log);
  KeyAt(5, 'F');             // read at the end of the first pass, tick 36
  KeyAt(100, 'x');           // goes on from the first note's halt
  KeyAt(105, kEscapeWord);   // 0.3 s later, while the next note chimes
  KeyAt(2000, kEscapeWord);  // only an Escape lost at the note reaches this
  StartGpsDisplay();
  EXPECT_LT(Ticks(), 150u) << "the Escape was thrown away and the display stayed halted";
}

TEST_F(DisplayLoopTest, WithoutAnyDataTheDisplayWaitsAndSaysSo) {
  shared.replayActive = 0;
  shared.gpsPort = "";  // a port that failed to open
  shared.bottomMessage = "LAST SUMMARY";
  KeyAt(100, kEscapeWord);
  StartGpsDisplay();
  auto states = TextsAt(24, 1);
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.front().second, "") << "the map's first paint blanks row 24";
  states.erase(states.begin());
  for (const auto& [tick, text] : states) EXPECT_EQ(text, "WAITING.....");
  // Each pass waits out the serial time-out of 32 ticks: the loop never spins.
  EXPECT_EQ(states.size(), 4u);
  EXPECT_TRUE(BottomRow().empty()) << "row 25 keeps what it showed";
}

TEST_F(DisplayLoopTest, SixteenTimeOutsInARowChimeOnce) {
  shared.replayActive = 0;
  shared.gpsPort = "";
  KeyAt(20 * 32, kEscapeWord);
  StartGpsDisplay();
  std::vector<long> toneTicks;
  for (const std::string& line : TraceLines()) {
    if (line.find(" tone ") != std::string::npos) toneTicks.push_back(std::stol(line));
  }
  ASSERT_FALSE(toneTicks.empty());
  // The 16th time-out ends 1 + 16 * 32 ticks after the start.
  EXPECT_GE(toneTicks.front(), 1 + 16 * 32);
  EXPECT_LT(toneTicks.back(), 1 + 17 * 32) << "one chime, not one a time-out";
}

}  // namespace
