// The demo as a user first meets it: the macro file BALTIC.INI picks the trip
// log and the map that terrix-tool made, and starts the moving map on it.
#include <gtest/gtest.h>

#include "program_run.h"

namespace {

class MkmapDemoRun : public program_testing::ProgramRun {};

TEST_F(MkmapDemoRun, TheMacroFileShowsTheTripMovingOverTheDemoMap) {
  for (const char* name : {"BALTIC.CGA", "BALTIC.RES", "BALTIC.LOG", "BALTIC.INI"}) CopyDemo(name);
  // A picks the only macro file; the first note halts the display until the
  // blank; after a while Escape leaves the display.
  Run("A\\[200] \\[1400]\\e", "", "1800:" + (folder_ / "moving.png").string());
  ExpectShotMatchesGolden("mkmap_demo_moving", "moving.png");
  // The first note of the log was shown on row 24 of the display.
  bool noteShown = false;
  for (const std::string& line : TraceWith("DEPARTING HAMBURG EDDH RUNWAY 05")) noteShown = noteShown || !line.empty();
  EXPECT_TRUE(noteShown);
  // Fixes along the way reached row 25, and the window was painted more than once.
  EXPECT_FALSE(TraceWith("UTC: 0749").empty());
}

}  // namespace
