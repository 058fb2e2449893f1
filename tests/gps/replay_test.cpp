// Replay of a log file: records, notes, seeking, the restart and the pace.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/data_sources_fixture.h"
#include "gps/data_sources.h"
#include "gps/gps_channel.h"
#include "pc/bios/screen.h"
#include "state/shared_state.h"
#include "util/keyboard_timer.h"

namespace {

using gps_testing::CrLfLines;
using gps_testing::Rmc;

// Sixty blanks, the width a note of up to 60 characters is padded to from column 1 of row 24.
const std::string kNoteArea(60, ' ');

// All tests but the pace key one start with StartReplay and then pull lines through Next, one call
// for each line the display would ask for.
class ReplayTest : public gps_testing::DataSourcesTest {
 protected:
  // As the data source dialog leaves a picked file.
  void StartReplay(const std::vector<std::string>& lines, int delay = 36) {
    // The file has to be on disk before OpenReplayFile is called. An ASSERT that fails here leaves
    // only this helper, and the calling test goes on.
    machine.WriteFile("TRIP.LOG", CrLfLines(lines));
    shared.logFileName = "TRIP.LOG";
    shared.replayFileName = "TRIP.LOG";
    ASSERT_TRUE(OpenReplayFile("TRIP.LOG", 512));
    // The replay flag is -1 while a replay runs and 0 once it has ended; the tests compare against
    // these exact values.
    shared.replayActive = -1;
    shared.replayDelay = std::int16_t(delay);
  }

  std::string Next() {
    // Starts as true, so the check below passes only if ReadGpsLine itself clears it.
    bool timedOut = true;
    std::string line = ReadGpsLine(timedOut);
    EXPECT_FALSE(timedOut);
    return line;
  }

  // The count runs over the whole test, so a second note raises it to 2.
  int NoteTones() const { return TonesNear(300); }  // tune 7 starts at 300 Hz
};

TEST_F(ReplayTest, NoteIsShownOnRow24WithAChimeAndHaltsTheDisplay) {
  StartReplay({Rmc("120000"), "$NOTEBRIDGE", Rmc("120001")});
  EXPECT_EQ(Next(), Rmc("120000"));
  EXPECT_EQ(NoteTones(), 0);
  // One read takes both the note and the record after it: the note goes to the screen, the record
  // to the caller.
  EXPECT_EQ(Next(), Rmc("120001"));
  EXPECT_EQ(Row(24).substr(0, 60), "BRIDGE" + std::string(54, ' '));
  EXPECT_EQ(NoteTones(), 1);
  // One blank waits in the keyboard, as if the space bar had been pressed.
  EXPECT_EQ(ReadKey(), " ");
  // An empty second key shows that the note queued a single blank.
  EXPECT_EQ(ReadKey(), "");
  // The next record clears the note area.
  EXPECT_EQ(Next(), Rmc("120000"));
  EXPECT_EQ(Row(24).substr(0, 60), kNoteArea);
}

TEST_F(ReplayTest, TwoNotesInARowAreShownEachWithItsOwnHalt) {
  StartReplay({Rmc("120000"), "$NOTEONE", "$NOTETWO", Rmc("120001")});
  EXPECT_EQ(Next(), Rmc("120000"));
  // The first note alone; the line for the parser is empty (ignored).
  EXPECT_EQ(Next(), "");
  // The line after this note is another note, so there is no record to hand back with it. "TWO" is
  // shown by the next read, together with the record that follows it.
  EXPECT_EQ(Row(24).substr(0, 4), "ONE ");
  EXPECT_EQ(ReadKey(), " ");
  EXPECT_EQ(NoteTones(), 1);
  EXPECT_EQ(Next(), Rmc("120001"));
  EXPECT_EQ(Row(24).substr(0, 4), "TWO ");
  EXPECT_EQ(ReadKey(), " ");
  EXPECT_EQ(NoteTones(), 2);
}

// Up to 65 characters a note is written whole, past the 60 column area if need be; from 66 on it
// is cut to 60. So 63 characters show as 63, while 66 show as only 60.
TEST_F(ReplayTest, LongNotesAreCutToTheNoteArea) {
  const struct {
    std::size_t length;
    std::size_t shown;
  } cases[] = {{5, 5}, {59, 59}, {60, 60}, {63, 63}, {65, 65}, {66, 60}, {70, 60}};
  for (const auto& c : cases) {
    std::string text;
    for (std::size_t i = 0; i < c.length; ++i) text.push_back(char('A' + i % 26));
    // Dots fill the row first, so that columns the note leaves alone can be told from those it
    // blanks.
    pc::WriteText(24, 1, std::string(80, '.'));
    StartReplay({"$NOTE" + text, Rmc("120000")});
    EXPECT_EQ(Next(), Rmc("120000"));
    std::string expected = text.substr(0, c.shown);
    // A short note is padded with blanks to 60, a longer one keeps its own length: 5 gives 5
    // characters and 55 blanks, with 20 dots left, while 63 gives no blanks and 17 dots.
    expected.resize(std::max<std::size_t>(c.shown, 60), ' ');
    EXPECT_EQ(Row(24).substr(0, expected.size()), expected) << c.length;
    // Beyond what the note wrote, the row keeps what it held.
    EXPECT_EQ(Row(24).substr(expected.size(), 80 - expected.size()), std::string(80 - expected.size(), '.'))
        << c.length;
    // Takes the blank this note left in the keyboard, so that none piles up from case to case.
    ReadKey();
  }
}

// With no text behind the marker the line is handed on like any other record, without a chime.
TEST_F(ReplayTest, LineOfTheMarkerAloneIsNoNote) {
  StartReplay({"$NOTE", Rmc("120000")});
  EXPECT_EQ(Next(), "$NOTE");
  EXPECT_EQ(NoteTones(), 0);
}

TEST_F(ReplayTest, NoteKeySkipsToTheNextNoteAndReturnsTheLineAfterIt) {
  StartReplay({Rmc("120000"), Rmc("120001"), Rmc("120002"), "$NOTEHERE", Rmc("120003"), Rmc("120004")});
  EXPECT_EQ(Next(), Rmc("120000"));
  AskNote();
  // The seek passes over 120001 and 120002 unseen, shows HERE and returns the record behind it.
  EXPECT_EQ(Next(), Rmc("120003"));
  EXPECT_EQ(Row(24).substr(0, 5), "HERE ");
  EXPECT_EQ(NoteTones(), 1);
  EXPECT_EQ(ReadKey(), " ");
  // No note left: the seek ends at the end of the file, the replay goes on from the start.
  AskNote();
  EXPECT_EQ(Next(), Rmc("120000"));
  // The request is used up at the end of the file. If it stayed set, the read below would skip
  // ahead again and not give 120001.
  EXPECT_EQ(shared.noteSeek, 0);
  EXPECT_EQ(NoteTones(), 1);
  EXPECT_EQ(Next(), Rmc("120001"));
}

// Six reads of a two-record file go through it three times, and neither a status message nor a
// sound marks the joins.
TEST_F(ReplayTest, FileStartsAgainAtItsEndWithoutAMessage) {
  StartReplay({Rmc("120000"), Rmc("120001")});
  for (int pass = 0; pass < 3; ++pass) {
    EXPECT_EQ(Next(), Rmc("120000"));
    EXPECT_EQ(Next(), Rmc("120001"));
  }
  EXPECT_TRUE(StatusMessages().empty());
  EXPECT_TRUE(machine.frontend.speaker.empty());
}

TEST_F(ReplayTest, RestartUsesTheReplayedNameWhateverLogFileNameHolds) {
  StartReplay({Rmc("120000")});
  // The log file dialog, used during the replay with a name it refused.
  shared.logFileName = "TRIP.LOG.LOG";
  EXPECT_EQ(Next(), Rmc("120000"));
  // The only record is already used, so this read has to go back to the start of the file while
  // logFileName names another one.
  EXPECT_EQ(Next(), Rmc("120000"));
  EXPECT_EQ(shared.replayActive, -1);
}

TEST_F(ReplayTest, RejectedLogFileNameLeavesTheReplayRunning) {
  StartReplay({Rmc("120000"), Rmc("120001")});
  EXPECT_EQ(Next(), Rmc("120000"));
  // The answer is queued before the dialog runs, which then finds the name and the Enter key
  // waiting. The name is that of the file being replayed.
  Type("TRIP.LOG\r");
  SelectLogFile();
  EXPECT_EQ(StatusMessages(), std::vector<std::string>{"WARNING: LOG FILE NOT USEABLE"});
  EXPECT_EQ(shared.replayActive, -1);
  EXPECT_EQ(Next(), Rmc("120001"));
  // The restart at the end still works after the refusal, so the dialog has not disturbed the
  // replayed name either.
  EXPECT_EQ(Next(), Rmc("120000"));
}

TEST_F(ReplayTest, EachRecordWaitsHalfTheDelayRoundedToEven) {
  const struct {
    int delay;
    std::uint32_t ticks;
  } cases[] = {{36, 18}, {37, 18}, {35, 18}, {3, 2}, {1, 0}, {0, 0}, {999, 500}};
  for (const auto& c : cases) {
    // Two records keep the end of the file, where a restart may cost time of its own, out of the
    // measured read.
    StartReplay({Rmc("120000"), Rmc("120001")}, c.delay);
    const std::uint32_t before = Ticks();
    EXPECT_EQ(Next(), Rmc("120000"));
    EXPECT_EQ(Ticks() - before, c.ticks) << "delay " << c.delay;
  }
}

TEST_F(ReplayTest, FileOfNotesAloneShowsEachOnceAndThenLetsTheDisplayRun) {
  StartReplay({"$NOTEA", "$NOTEB"}, 0);
  EXPECT_EQ(Next(), "");
  EXPECT_EQ(Row(24).substr(0, 2), "A ");
  EXPECT_EQ(ReadKey(), " ");
  // B is the last line of the file, so again no record follows and the caller gets an empty line.
  EXPECT_EQ(Next(), "");
  EXPECT_EQ(Row(24).substr(0, 2), "B ");
  EXPECT_EQ(ReadKey(), " ");
  // Nothing to replay: empty lines, no more halts, and time goes on.
  for (int k = 0; k < 3; ++k) {
    const std::uint32_t before = Ticks();
    EXPECT_EQ(Next(), "");
    // The delay is 0, so this tick does not come from the pace. Without it a caller that keeps
    // asking would never see the clock move.
    EXPECT_GE(Ticks() - before, 1u);
    EXPECT_EQ(ReadKey(), "");
  }
  // Still two: starting the file over does not chime for the same notes again.
  EXPECT_EQ(NoteTones(), 2);
}

TEST_F(ReplayTest, EmptyFileGivesEmptyLinesAndLetsTimePass) {
  // Delay 0 again, so that any time that passes is due to the empty file and not to the pace.
  StartReplay({}, 0);
  for (int k = 0; k < 3; ++k) {
    const std::uint32_t before = Ticks();
    EXPECT_EQ(Next(), "");
    EXPECT_GE(Ticks() - before, 1u);
  }
  EXPECT_TRUE(StatusMessages().empty());
}

TEST_F(ReplayTest, FastReplayLetsAPassThroughTheFileCostATick) {
  StartReplay({Rmc("120000")}, 0);
  const std::uint32_t before = Ticks();
  for (int k = 0; k < 5; ++k) EXPECT_EQ(Next(), Rmc("120000"));
  // Five reads of a one-record file need four restarts, each worth at least one tick even at delay
  // 0.
  EXPECT_GE(Ticks() - before, 4u);
}

TEST_F(ReplayTest, VanishedFileEndsTheReplayAndTheDisplayWaitsForData) {
  StartReplay({Rmc("120000")});
  EXPECT_EQ(Next(), Rmc("120000"));
  // The one record has been read, so the next read needs the start of the file again and finds it
  // gone.
  std::filesystem::remove(machine.folder / "TRIP.LOG");
  EXPECT_EQ(Next(), "");
  EXPECT_EQ(shared.replayActive, 0);
  EXPECT_EQ(StatusMessages(), std::vector<std::string>{"REPLAY ENDED: LOG FILE CANNOT BE READ"});
  // The serial port, not open in this run, is a receiver that sends nothing.
  bool timedOut = false;
  const std::uint32_t before = Ticks();
  EXPECT_EQ(ReadGpsLine(timedOut), "");
  EXPECT_TRUE(timedOut);
  // Unlike the read that ended the replay, which did not time out, this one waits at least 32
  // ticks before it gives up.
  EXPECT_GE(Ticks() - before, 32u);
}

// F sets the delay to 0 and S to 36, in either letter case. "+" speeds up by taking one off,
// stopping at 0; "-" adds one, stopping at 999. Other keys and no key change nothing.
TEST_F(ReplayTest, PaceKeysWorkOnlyWhileReplaying) {
  const struct {
    const char* key;
    int before;
    int after;
  } cases[] = {
      {"F", 36, 0}, {"f", 20, 0},   {"S", 0, 36},    {"s", 999, 36}, {"+", 10, 9},
      {"+", 0, 0},  {"-", 10, 11},  {"-", 999, 999}, {"X", 10, 10},  {"", 10, 10},
  };
  for (const auto& c : cases) {
    shared.replayActive = -1;
    shared.replayDelay = std::int16_t(c.before);
    AdjustReplayDelay(c.key);
    EXPECT_EQ(shared.replayDelay, c.after) << c.key << " at " << c.before;
    // The same key with the replay flag at 0 has to leave the delay as it was.
    shared.replayActive = 0;
    shared.replayDelay = std::int16_t(c.before);
    AdjustReplayDelay(c.key);
    EXPECT_EQ(shared.replayDelay, c.before) << c.key << " with live data";
  }
}

}  // namespace
