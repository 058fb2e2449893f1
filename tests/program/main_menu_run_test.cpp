// The main menu as a user meets it: headless runs on a virtual clock, driven
// by key scripts, checked by the final text grid, the trace and golden screens.
#include <gtest/gtest.h>

#include <cmath>

#include "program/program_run.h"
#include "state/maker.h"
#include "state/shared_state.h"

namespace {

using program_testing::ProgramRun;

constexpr int kScriptEnded = 3;  // the run ended waiting for a key the script did not have

class MainMenuRun : public ProgramRun {};

TEST_F(MainMenuRun, MenuAsDrawnAtStart) {
  WriteFile("CITIES.DAT", "\"A\"\r\n\"B\"\r\n\"C\"");  // three records, the last without line break
  auto result = Run("");
  EXPECT_EQ(result.status, kScriptEnded);
  EXPECT_EQ(Row(1), std::string("TERRIX (Version: 2.7)") + std::string(39, ' ') + kMakerNotice);
  const struct {
    int row;
    const char* text;
  } lines[] = {
      {3, "1. SELECT"},
      {4, "   A. MAP"},
      {5, "   B. CITY (3  RECORDS)"},
      {6, "   C. AIRPORT (0  RECORDS)"},
      {7, "   D. GPS DATA SOURCE"},
      {8, "   E. LOG FILE"},
      {9, "2. VIEW"},
      {10, "   A. MAP"},
      {11, "   B. MAP AND GPS DATA"},
      {12, "   C. CITY/AIRPORT AND GPS DATA"},
      {13, "   D. COASTLINES AND GPS DATA"},
      {14, "3. CALIBRATE"},
      {15, "   A. MAP"},
      {16, "4. PREFERENCES"},
      {17, "   A. MAP INVERSION"},
      {18, "   B. SHAPE OF POINTER"},
      {19, "   C. TRACE OF TRIP"},
      {20, "   D. DISPLAY UNITS"},
      {21, "   E. NMEA0183 SENTENCE"},
      {22, "5. HELP"},
      {23, "6. EXIT"},
  };
  for (const auto& line : lines) EXPECT_EQ(Row(line.row), std::string(9, ' ') + line.text) << line.row;
  EXPECT_EQ(Row(2), "");
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(Row(25), "");
  ExpectScreenMatchesGolden("main-menu");
}

// What a run starts with, and what the switches change of it.
TEST_F(MainMenuRun, StartsFromItsDefaultsChangedOnlyByTheSwitches) {
  Run("");
  EXPECT_EQ(shared.fileBufferSize, 512);
  EXPECT_FLOAT_EQ(shared.pixelAspect, 0.41666667f);
  EXPECT_EQ(shared.unitsMode, 2);
  EXPECT_EQ(shared.altitudeUnitName, "FOOT/FEET");
  EXPECT_EQ(shared.distanceUnitName, "MILE(S)");
  EXPECT_EQ(shared.speedUnitName, "MPH");
  EXPECT_EQ(shared.altitudeFactor, 1.0);
  EXPECT_EQ(shared.distanceFactor, 0.6214);
  EXPECT_EQ(shared.speedFactor, 1.1494252873563218);
  EXPECT_EQ(shared.gpsPort, "COM1");
  EXPECT_EQ(shared.pointerColour, 0);
  EXPECT_EQ(shared.pointerShape, 5);
  EXPECT_FALSE(shared.pointerBitmap.empty());
  EXPECT_EQ(shared.traceRadius, 1);
  EXPECT_EQ(shared.sentencePolicy, 3);
  EXPECT_EQ(shared.menuTop, 3);
  EXPECT_EQ(shared.menuColumn, 10);
  Run("", "/l /P");
  EXPECT_EQ(shared.fileBufferSize, 16384);
  EXPECT_EQ(shared.pointerColour, 1);
  EXPECT_EQ(shared.mapInverted, 0);
}

TEST_F(MainMenuRun, UnknownEntryKeyErasesTheMarkerWithoutRedrawing) {
  Run("4X");
  std::size_t marker = IndexOf("text 16 8 *");
  ASSERT_LT(marker, Trace().size());
  std::size_t erased = IndexOf("text 16 8  ", marker);
  ASSERT_LT(erased, Trace().size());
  // The marker stood 9 ticks before the entry key was read.
  EXPECT_GE(TickOf("key X", marker) - TickOf("text 16 8 *"), 9);
  EXPECT_EQ(IndexOf("mode text", marker), Trace().size()) << "the menu must not be redrawn";
  EXPECT_EQ(Row(16), "         4. PREFERENCES");
}

TEST_F(MainMenuRun, LowerCaseEntryLettersWork) {
  Run("4a");
  EXPECT_FALSE(TraceWith("--> MAP WILL BE INVERTED").empty());
  EXPECT_EQ(shared.mapInverted, 1);
}

TEST_F(MainMenuRun, StatusLineChimesAndStaysThirtySixTicks) {
  Run("4A");
  long shown = TickOf("text 25 1 --> MAP WILL BE INVERTED");
  ASSERT_GE(shown, 0);
  std::vector<std::string> tones = TraceWith(" tone ");
  ASSERT_EQ(tones.size(), 8u);
  for (int note = 0; note < 8; ++note) {
    // The speaker sounds the pitch of the divisor computed from a 1190000 Hz clock.
    long hertz = std::lround(1193182.0 / (1190000 / (1000 + 100 * note)));
    EXPECT_EQ(tones[std::size_t(note)], "tone " + std::to_string(hertz) + " 1") << note;
  }
  EXPECT_EQ(TickOf(" tone 1003 1"), shown + 1);  // the tune starts on the next tick
  long blanked = TickOf("text 25 1" + std::string(71, ' '), IndexOf("--> MAP WILL BE INVERTED"));
  EXPECT_EQ(blanked - shown, 1 + 8 + 36);
  ASSERT_EQ(result_.tones.size(), 8u);
  EXPECT_NEAR(result_.tones[0].hertz, 1193182.0 / (1190000 / 1000), 0.5);
}

TEST_F(MainMenuRun, ExitLeavesTheClosingLine) {
  auto result = Run("6");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(Row(1), "Thank you for using TERRIX...");
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(Row(row), "") << row;
}

TEST_F(MainMenuRun, HelpShowsTheHelpFileInTheViewer) {
  WriteFile("TERRIX.HLP", "FIRST LINE OF HELP\r\nSECOND LINE\r\n");
  auto result = Run("5");
  EXPECT_EQ(result.status, kScriptEnded);  // the viewer waits for a key
  EXPECT_EQ(Row(1), "FIRST LINE OF HELP");
  EXPECT_EQ(Row(2), "SECOND LINE");
}

TEST_F(MainMenuRun, HelpViewerReturnsToTheMenuOnEscape) {
  WriteFile("TERRIX.HLP", "FIRST LINE OF HELP\r\n");
  Run("5\\e");
  EXPECT_FALSE(TraceWith("FIRST LINE OF HELP").empty());
  EXPECT_EQ(Row(3), "         1. SELECT");
}

TEST_F(MainMenuRun, HelpWithoutHelpFileRedrawsTheMenu) {
  auto result = Run("5");
  EXPECT_EQ(result.status, kScriptEnded);
  EXPECT_EQ(Row(3), "         1. SELECT");
  std::size_t help = IndexOf("text 22 8 *");
  ASSERT_LT(help, Trace().size());
  EXPECT_LT(IndexOf("mode text", help), Trace().size());
}

TEST_F(MainMenuRun, MissingOrUnreadableDatabasesCountZero) {
  std::filesystem::create_directory(folder_ / "CITIES.DAT");  // cannot be read as a file
  Run("");
  EXPECT_EQ(Row(5), "         " "   B. CITY (0  RECORDS)");
  EXPECT_EQ(Row(6), "         " "   C. AIRPORT (0  RECORDS)");
}

}  // namespace

namespace {

using program_testing::ProgramRun;

class LogoRun : public ProgramRun {};

TEST_F(LogoRun, LogoWithContactLineThenPleaseWaitOverIt) {
  CopyDemo("LOGO.SYS");
  Run("", "", "40:" + (folder_ / "logo.png").string());
  ExpectShotMatchesGolden("logo", "logo.png");
  ASSERT_GE(Trace().size(), 4u);
  EXPECT_EQ(Trace()[0], "0 mode graphics");
  EXPECT_EQ(Trace()[1], "0 text 24 73 12:00:00");
  EXPECT_EQ(Trace()[2], std::string("0 text 25 1 ") + kMakerContactLine);
  // Four seconds later, without "/N" and without a macro file, the status
  // text is written over the contact line while the screen is still graphics.
  EXPECT_EQ(Trace()[3], "72 text 25 1 --> PLEASE WAIT ..." + std::string(51, ' '));
  EXPECT_EQ(Trace()[4], "72 mode text");
}

TEST_F(LogoRun, WithoutLogoTheScreenIsLeftAsItWas) {
  Run("");
  ASSERT_GE(Trace().size(), 2u);
  EXPECT_EQ(Trace()[0], "0 text 25 1 --> PLEASE WAIT ..." + std::string(51, ' '));
  EXPECT_EQ(Trace()[1], "0 mode text");
}

TEST_F(LogoRun, SwitchNClearsTheBottomRowAfterTheLogo) {
  CopyDemo("LOGO.SYS");
  Run("", "/N");
  EXPECT_EQ(Trace()[3], "72 text 25 1 " + std::string(80, ' '));
}

}  // namespace
