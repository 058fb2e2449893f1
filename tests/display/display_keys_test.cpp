// The single keys of the moving-map display.
#include "display/display_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/display_fixture.h"
#include "gps/data_sources.h"
#include "support/data_sources_fixture.h"
#include "pc/devices/cga.h"
#include "pc/dos/dos_files.h"
#include "pc/trace_log.h"
#include "state/shared_state.h"
#include "util/keyboard_timer.h"

namespace {

using display_testing::DisplayTest;

// Sends single keys straight to HandleDisplayKey and checks what each one leaves in the shared
// state, on the emulated screen, on the clock or in a file. The display loop never runs here, so a
// key's effect shows as a request or a flag rather than as a redrawn map. Keys that wait for more
// input read it from key presses the test scheduled by clock tick beforehand. The last test uses a
// second fixture, because its key talks to a receiver on a serial port.
class DisplayKeysTest : public DisplayTest {};

// Builds a two-character key, a zero byte and then the scan code. The zero is made by count
// because a plain literal starting with it would convert to an empty string.
std::string Ext(char scan) { return std::string(1, '\0') + scan; }

TEST_F(DisplayKeysTest, WindowKeysAskForAPlaceInBothCasesAndByCursorKeys) {
  const struct {
    std::string key;
    int pageRequest;
  } cases[] = {
      {"L", -6}, {"l", -6}, {Ext('K'), -6}, {"R", -5}, {"r", -5}, {Ext('M'), -5}, {"U", -4}, {"u", -4},
      {Ext('H'), -4}, {"D", -3}, {"d", -3}, {Ext('P'), -3}, {"C", -2}, {"c", -2},
      // No row of the table: nothing changes.
      {"O", 7}, {"", 7}, {"x", 7}, {Ext('G'), 7}, {"\x1b", 7},
  };
  for (const auto& c : cases) {
    // 7 is none of the requests in the table, so a key that is ignored can be told from one that
    // stored a request.
    shared.pageRequest = 7;
    HandleDisplayKey(c.key);
    EXPECT_EQ(shared.pageRequest, c.pageRequest) << pc::TraceLog::KeyName(c.key);
  }
}

TEST_F(DisplayKeysTest, InvertTwiceRestoresMapAndPointerColour) {
  shared.shownMapLineOffset = 40;
  HandleDisplayKey("I");
  EXPECT_EQ(shared.mapInverted, 1);
  EXPECT_EQ(shared.pointerColour, 1);
  EXPECT_EQ(shared.shownMapLineOffset, -1);
  EXPECT_EQ(shared.pageRequest, -1);
  // Set again because the first press left -1 here; otherwise the second check would pass even if
  // the key did nothing.
  shared.shownMapLineOffset = 40;
  HandleDisplayKey("i");
  EXPECT_EQ(shared.mapInverted, 0);
  EXPECT_EQ(shared.pointerColour, 0);
  EXPECT_EQ(shared.shownMapLineOffset, -1);
}

TEST_F(DisplayKeysTest, GridAndPointerColourToggle) {
  HandleDisplayKey("G");
  EXPECT_EQ(shared.gridShown, 1);
  EXPECT_EQ(shared.shownMapLineOffset, -1);
  EXPECT_EQ(shared.pageRequest, -1);
  HandleDisplayKey("g");
  EXPECT_EQ(shared.gridShown, 0);
  HandleDisplayKey("P");
  EXPECT_EQ(shared.pointerColour, 1);
  HandleDisplayKey("p");
  EXPECT_EQ(shared.pointerColour, 0);
  EXPECT_EQ(shared.mapInverted, 0);
}

// F sets the delay to 0 and S to 36, whatever it was. Plus shortens it by one and stops at 0,
// minus lengthens it by one and stops at 999: 10 becomes 9 or 11. With replay off, every case must
// keep its starting value.
TEST_F(DisplayKeysTest, ReplayPaceKeysWorkOnlyWhileReplaying) {
  const struct {
    std::string key;
    int before, after;
  } cases[] = {
      {"F", 36, 0}, {"f", 20, 0}, {"S", 0, 36}, {"s", 5, 36}, {"+", 10, 9}, {"+", 0, 0}, {"-", 10, 11}, {"-", 999, 999},
  };
  for (int replay : {-1, 0}) {
    shared.replayActive = std::int16_t(replay);
    for (const auto& c : cases) {
      shared.replayDelay = std::int16_t(c.before);
      HandleDisplayKey(c.key);
      EXPECT_EQ(shared.replayDelay, replay != 0 ? c.after : c.before) << c.key << " replay " << replay;
    }
  }
}

TEST_F(DisplayKeysTest, EnterSwapsOnlyTheLockedSentencePolicies) {
  const int cases[][2] = {{1, 2}, {2, 1}, {3, 3}, {4, 4}};
  for (const auto& c : cases) {
    shared.sentencePolicy = std::int16_t(c[0]);
    HandleDisplayKey("\r");
    EXPECT_EQ(shared.sentencePolicy, c[1]) << "policy " << c[0];
  }
}

TEST_F(DisplayKeysTest, HelpOutsideTheMapViewDoesNothing) {
  for (int mode : {1, 2, 3}) {
    shared.displayMode = std::int16_t(mode);
    // This text would vanish if the help cleared the screen, and row 1 would then hold the help's
    // heading.
    cga().WriteText(3, 1, "BACKGROUND");
    shared.pageRequest = 0;
    const std::uint32_t ticks = Ticks();
    HandleDisplayKey(mode == 2 ? "h" : "H");
    EXPECT_EQ(TextRow(3), "BACKGROUND") << "mode " << mode;
    EXPECT_EQ(TextRow(1), "") << "mode " << mode;
    EXPECT_EQ(Ticks(), ticks) << "no wait for a key";
    EXPECT_EQ(shared.pageRequest, 0);
  }
}

TEST_F(DisplayKeysTest, HelpInTheMapViewListsTheKeysAndWaitsForOne) {
  shared.displayMode = 0;
  shared.shownMapLineOffset = 12;
  // Scheduled before the call, since HandleDisplayKey returns only once a key has ended the help.
  KeyAt(50, 'q');
  HandleDisplayKey("h");
  EXPECT_GE(Ticks(), 50u) << "waited for the key";
  // What the help screen showed, row by row.
  std::vector<std::string> shown(26);
  // The help is wiped before the call returns, so its text comes from the recorded writes. Each
  // loop keeps the last write at column 1, and the index is the screen row, which leaves element 0
  // unused.
  for (const auto& [tick, text] : TextsAt(1, 1)) shown[1] = text;
  for (int row = 2; row <= 20; ++row) {
    for (const auto& [tick, text] : TextsAt(row, 1)) shown[std::size_t(row)] = text;
  }
  EXPECT_EQ(shown[1], "Active keys during GPS data display");
  EXPECT_EQ(shown[2], "U, u and up arrow: Current location at top (MAP)");
  EXPECT_EQ(shown[6], "C, c: Current location at center (MAP)");
  EXPECT_EQ(shown[7], "G, g: Overlay distance grid (toggles on/off) (MAP)");
  EXPECT_EQ(shown[12], "H, h: Show this text");
  EXPECT_EQ(shown[17], "SPACEBAR: Halt/Re-start program execution");
  EXPECT_EQ(shown[18], "ENTER: Toggle GPS-sentence selection");
  EXPECT_EQ(shown[19], "");
  EXPECT_EQ(shown[20], "(Press any key to continue)");
  // Afterwards the screen is empty until the next fix paints the window.
  EXPECT_EQ(TextRow(1), "");
  EXPECT_EQ(LitPixels(0, 0, 639, 199), 0);
  EXPECT_EQ(shared.shownMapLineOffset, -1);
  EXPECT_EQ(shared.pageRequest, -1);
  EXPECT_EQ(ReadKey(), "") << "the key was used up";
}

TEST_F(DisplayKeysTest, SpaceHaltsUntilAnyKeyWhichIsUsedUp) {
  for (std::uint16_t word : {std::uint16_t('x'), display_testing::kEscapeWord}) {
    // The first round moves the clock on, so each key is timed from the current tick.
    const std::uint32_t start = Ticks();
    KeyAt(start + 40, word);
    HandleDisplayKey(" ");
    EXPECT_GE(Ticks(), start + 40);
    EXPECT_EQ(ReadKey(), "") << "the key that ended the halt is gone";
  }
}

TEST_F(DisplayKeysTest, NoteWhileLoggingGoesIntoTheLog) {
  ASSERT_EQ(machine->dos().OpenChannel(kGpsChannel, "NOTES.LOG", pc::ChannelMode::Output, 512), 0);
  shared.loggingActive = -1;
  std::uint64_t tick = 0;
  // One key per tick from tick 1, with the carriage return ending the note. The two blanks before
  // it are missing from the expected record, and the text follows $NOTE without a separator.
  for (char c : std::string("AT THE BRIDGE  \r")) KeyAt(++tick, c);
  HandleDisplayKey("n");
  machine->dos().CloseChannel(kGpsChannel);
  EXPECT_EQ(temp.ReadFile("NOTES.LOG"), "$NOTEAT THE BRIDGE\r\n");
}

TEST_F(DisplayKeysTest, NoteWhileReplayingSeeksTheNextNote) {
  shared.replayActive = -1;
  // No typed text is queued: during a replay the key only sets the seek flag.
  HandleDisplayKey("N");
  EXPECT_EQ(shared.noteSeek, -1);
}

}  // namespace

namespace {

class TripmateKeyTest : public gps_testing::DataSourcesTest {};

TEST_F(TripmateKeyTest, TSendsTheStartUpSentencesToTheReceiver) {
  InstallCom1();
  OpenGpsSession();
  HandleDisplayKey("T");
  HandleDisplayKey("t");
  // Sent bytes reach the receiver as emulated time passes, so the clock must run before the
  // comparison. Both presses together make 76 bytes.
  WaitTicks(4);
  const std::string once = "$IIGPQ,ASTRAL\r\n$PRWIILOG,RMC,A,T,2,0\r\n";
  EXPECT_EQ(receiver.received, once + once);
  CloseGpsSession();
}

}  // namespace
