// Macro files, the list pickers and the preferences, run as a user meets them.
#include <gtest/gtest.h>

#include <cstdio>

#include "maps/pointer_shapes.h"
#include "program/program_run.h"
#include "state/shared_state.h"

namespace {

using program_testing::ProgramRun;

// Runs the whole program on key scripts, with macro, logo and other files written beforehand, then
// checks the exit status, the trace, the final text rows and the values left in `shared`. In the
// macro tests the first script key answers the picker, and the chosen file then supplies keys
// until it ends or exits. Status 0 means that key 6 was reached; the status below means that the
// run was still waiting when the script ran out. The preference tests drive the menu directly, and
// their tables rely on a new Run starting from the defaults again.
constexpr int kScriptEnded = 3;

class MacroRun : public ProgramRun {
 protected:
  // Writes M01.INI, M02.INI and so on; all but the last are empty. With "6" as the last contents,
  // exit status 0 therefore proves that the last file was the one picked.
  void WriteIniFiles(int count, const std::string& lastContents) {
    for (int i = 1; i <= count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "M%02d.INI", i);
      WriteFile(name, i == count ? lastContents : "");
    }
  }
};

TEST_F(MacroRun, InvertTwiceThenExit) {
  WriteFile("TRIP.INI", "4A\r\n4A\r\n6\r\n");
  auto result = Run("A", "/P");
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(TraceWith("TERRIX HAS FOUND INI-FILES IN THE CURRENT").empty());
  // One message of each kind shows that both lines ran and that the second undid the first; the
  // final value 0 alone would also fit a macro that did nothing.
  EXPECT_EQ(TraceWith("--> MAP WILL BE INVERTED").size(), 1u);
  EXPECT_EQ(TraceWith("--> MAP WILL NOT BE INVERTED").size(), 1u);
  EXPECT_EQ(shared.mapInverted, 0);
  EXPECT_EQ(shared.pointerColour, 1);  // as "/P" set it at start
  EXPECT_EQ(Row(1), "Thank you for using TERRIX...");
}

TEST_F(MacroRun, FoundFilesAreAnnouncedWithTuneSixThenOffered) {
  WriteFile("TRIP.INI", "6\r\n");
  Run("");
  EXPECT_EQ(TraceWith(" tone ").front(), "tone 661 1");  // 659 Hz as the timer divides it
  long announced = TickOf("ONE FOR THIS SESSION (ESC=NONE)");
  long offered = TickOf("text 3 10 A. TRIP.INI");
  // 72 ticks are about four seconds, the time the announcement stays before the picker replaces
  // it.
  EXPECT_GE(offered - announced, 72);
  EXPECT_EQ(Row(3), "         A. TRIP.INI");
}

TEST_F(MacroRun, SwitchNOffersNoMacroFile) {
  WriteFile("TRIP.INI", "6\r\n");
  auto result = Run("", "/n");
  EXPECT_EQ(result.status, kScriptEnded);
  EXPECT_TRUE(TraceWith("INI-FILES").empty());
  EXPECT_EQ(Row(3), "         1. SELECT");
}

TEST_F(MacroRun, EscapeInThePickerStartsTheMenuWithoutMacro) {
  WriteFile("TRIP.INI", "6\r\n");
  auto result = Run("\\e");
  // The file would have exited with status 0, so this status shows that none of it was played.
  EXPECT_EQ(result.status, kScriptEnded);
  EXPECT_EQ(Row(3), "         1. SELECT");
  EXPECT_EQ(shared.macroActive, 0);
}

TEST_F(MacroRun, ThirteenItemsFitOnePage) {
  // Thirteen items take the letters A to M, so N stays free for paging.
  WriteIniFiles(13, "6\r\n");
  Run("M");  // the letter of the thirteenth item
  EXPECT_TRUE(TraceWith("N. --> MORE").empty());
  EXPECT_EQ(result_.status, 0);
}

TEST_F(MacroRun, FourteenItemsPageWithN) {
  WriteIniFiles(14, "6\r\n");
  // A counts from the top of the current page: after N it means item 14. Without the page change
  // it would pick the empty M01.INI, and the run would not exit with 0.
  auto result = Run("NA");
  EXPECT_EQ(TraceWith("text 15 10 M. M13.INI").size(), 1u);
  EXPECT_EQ(TraceWith("text 16 10 N. --> MORE").size(), 1u);
  EXPECT_EQ(TraceWith("text 3 10 A. M14.INI").size(), 1u);  // the second page
  EXPECT_EQ(result.status, 0) << "item 14 is the macro file that exits";
}

TEST_F(MacroRun, NAfterTheLastPageDoesNothing) {
  WriteIniFiles(14, "6\r\n");
  Run("NN");
  EXPECT_EQ(TraceWith("text 3 10 A. M14.INI").size(), 2u);  // drawn again, still page 2
  EXPECT_EQ(Row(3), "         A. M14.INI");
}

TEST_F(MacroRun, OnlyFifteenKeysOfALineReachTheKeyboard) {
  // "4C", 13 digits and then keys that the cut drops.
  WriteFile("TRIP.INI", "4C1234567890123456<\r\n");
  // The "<" that would have ended the answer is cut off with the surplus digits, so the script has
  // to supply Enter.
  Run("A\\r");
  // The prompt fills columns 1 to 24, so the 13 digits stand in columns 25 to 37 and the last of
  // them is 3.
  EXPECT_EQ(TraceWith("text 25 37 3").size(), 1u);  // the 13th digit of the answer
  EXPECT_TRUE(TraceWith("text 25 38 ").empty()) << "the 16th key must not arrive";
  EXPECT_EQ(shared.traceRadius, 9);
}

TEST_F(MacroRun, LoneNulAtTheEndOfALineIsDropped) {
  // The explicit length carries the text past the NUL; built from the bare literal, the string
  // would end after "4A".
  WriteFile("TRIP.INI", std::string("4A\0\r\n6\r\n", 7));
  auto result = Run("A");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(shared.mapInverted, 1);
}

TEST_F(MacroRun, EmptyLinesDoNothing) {
  WriteFile("TRIP.INI", "\r\n4A\r\n\r\n6\r\n");
  auto result = Run("A");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(shared.mapInverted, 1);
}

TEST_F(MacroRun, KeyboardTakesOverAtTheEnd) {
  WriteFile("TRIP.INI", "4A\r\n");
  // The script's exit key comes only after the macro has had its time.
  auto result = Run("A\\[200]6");
  // The macro has no 6 of its own, so status 0 can only come from the script's key.
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(shared.mapInverted, 1);
  EXPECT_EQ(shared.macroActive, 0);
}

TEST_F(MacroRun, LineForEnterFeedsDigitLetterAndEnter) {
  WriteFile("TRIP.INI", "4C<\r\n6\r\n");
  Run("A");
  EXPECT_EQ(shared.traceShown, 1);
  EXPECT_EQ(shared.traceRadius, 1);  // Enter alone keeps the radius
}

class PreferencesRun : public ProgramRun {};

TEST_F(PreferencesRun, InversionWithPointerColourSwitch) {
  Run("4A", "/p");
  EXPECT_EQ(shared.mapInverted, 1);
  EXPECT_EQ(shared.pointerColour, 0);
}

TEST_F(PreferencesRun, ShapeChooserKeys) {
  // A to J give shapes 0 to 9 in either case. A key beyond that range goes to the nearer end, as Z
  // gives 9 and 1 gives 0, while Escape keeps the default 5.
  const struct {
    const char* keys;
    int shape;
  } cases[] = {{"4Bc", 2}, {"4BZ", 9}, {"4B1", 0}, {"4B\\0H", 0}, {"4BJ", 9}, {"4B\\e", 5}};
  for (const auto& c : cases) {
    Run(c.keys);
    EXPECT_EQ(shared.pointerShape, c.shape) << c.keys;
    std::int16_t column = 0, row = 0;
    std::string bitmap;
    BuildPointerShape(column, row, bitmap, c.shape);
    // After the chooser the pointer is the chosen shape with its true hot spot.
    EXPECT_EQ(shared.pointerBitmap, bitmap) << c.keys;
    EXPECT_EQ(shared.hotSpotColumn, column) << c.keys;
    EXPECT_EQ(shared.hotSpotRow, row) << c.keys;
    EXPECT_EQ(Row(3), "         1. SELECT") << c.keys;
  }
}

TEST_F(PreferencesRun, ShapeChooserScreen) {
  auto result = Run("4B");
  EXPECT_EQ(result.status, kScriptEnded);
  EXPECT_EQ(TraceWith("mode graphics").size(), 1u);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(TextAt(2 * k + 3, 12, 2), std::string(1, char('A' + k)) + ".") << k;
  }
  ExpectScreenMatchesGolden("shape-chooser");
}

TEST_F(PreferencesRun, TraceRadiusAnswers) {
  // Answers are rounded to the nearest whole number, halves to the even one (2.5 gives 2, 3.5
  // gives 4), then held within 1 to 9. An empty answer keeps the default 1.
  const struct {
    const char* answer;
    int radius;
  } cases[] = {{"12", 9}, {"0", 1}, {"-3", 1}, {"2.5", 2}, {"3.5", 4}, {"", 1}, {"ABC", 1}, {" 7", 7}};
  for (const auto& c : cases) {
    Run(std::string("4C") + c.answer + "\\r");
    EXPECT_EQ(shared.traceShown, 1) << c.answer;
    EXPECT_EQ(shared.traceRadius, c.radius) << c.answer;
  }
}

TEST_F(PreferencesRun, TraceRadiusIsAskedOnlyWhenSwitchedOn) {
  // The second 4C switches the trace off without a prompt and leaves the radius at 5.
  Run("4C5\\r4C");
  EXPECT_EQ(shared.traceShown, 0);
  EXPECT_EQ(shared.traceRadius, 5);
  EXPECT_EQ(TraceWith("RADIUS OF TRACE MARKER: ").size(), 1u);
  EXPECT_EQ(TraceWith("--> TRACE OF TRIP IS NOT SHOWN").size(), 1u);
}

TEST_F(PreferencesRun, EmptyAnswerKeepsTheEarlierRadius) {
  // The trace goes on with radius 4, off, then on again; the final bare Enter must keep 4, not
  // return to the default 1.
  Run("4C4\\r4C4C\\r");
  EXPECT_EQ(shared.traceRadius, 4);
}

TEST_F(PreferencesRun, DisplayUnits) {
  // Distance factors are units per kilometre and speed factors are units per knot, so the
  // kilometre and nautical rows have a factor of exactly 1 in one column each.
  const struct {
    const char* keys;
    int mode;
    const char* distanceUnit;
    double distanceFactor;
    double speedFactor;
  } cases[] = {
      {"4DA", 1, "KILOMETER(S)", 1.0, 1.8518518518518516},
      {"4DB", 2, "MILE(S)", 0.6214, 1.1494252873563218},
      {"4DC", 3, "NAUTICAL MILE(S)", 0.54, 1.0},
      {"4D\\e", 2, "MILE(S)", 0.6214, 1.1494252873563218},
  };
  for (const auto& c : cases) {
    Run(c.keys);
    EXPECT_EQ(shared.unitsMode, c.mode) << c.keys;
    EXPECT_EQ(shared.distanceUnitName, c.distanceUnit) << c.keys;
    EXPECT_DOUBLE_EQ(10 * shared.distanceFactor, 10 * c.distanceFactor) << c.keys;
    EXPECT_DOUBLE_EQ(10 * shared.speedFactor, 10 * c.speedFactor) << c.keys;
  }
  Run("4DC");
  EXPECT_EQ(shared.speedUnitName, "KT ");
  EXPECT_EQ(TraceWith("text 5 10 C. NAUTICAL UNITS [FT & NM & KT]").size(), 1u);
}

TEST_F(PreferencesRun, SentencePolicy) {
  const struct {
    // X is no choice here: the chooser goes on waiting, and the Escape after it leaves the default
    // 3.
    const char* keys;
    int policy;
  } cases[] = {{"4EA", 1}, {"4EB", 2}, {"4EC", 3}, {"4ED", 4}, {"4E\\e", 3}, {"4EX\\e", 3}};
  for (const auto& c : cases) {
    Run(c.keys);
    EXPECT_EQ(shared.sentencePolicy, c.policy) << c.keys;
  }
}

TEST_F(PreferencesRun, BrokenLogoPictureNeverStopsStartUp) {
  // Runs past the line's end, a code below 16, a truncated last line.
  std::string logo = "  175\r\n  80\r\n";  // the 13-byte header
  logo += std::string(300, char(0xFF)) + "\r\n";
  logo += std::string("\x01\x05\x0f", 3) + "\r\n";
  // The last line has no CR LF, so reading it must end at the end of the file.
  logo += "\xF0\xF0";
  WriteFile("LOGO.SYS", logo);
  auto result = Run("");
  // This status, with the menu on screen, shows that start-up got past the picture and waited for
  // a key.
  EXPECT_EQ(result.status, kScriptEnded);
  EXPECT_EQ(TraceWith("mode graphics").size(), 1u);
  EXPECT_EQ(Row(3), "         1. SELECT");
}

}  // namespace
