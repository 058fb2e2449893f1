// The map view changing maps by itself ("/A"): a fix off the picture shown
// goes on over the catalogued map that holds it, and nothing changes when no
// map holds it or the switch is off.
#include "display/map_change.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/gps_display.h"
#include "gps/data_sources.h"
#include "maps/calibration_file.h"
#include "maps/map_geometry.h"
#include "maps/picture_encoder.h"
#include "pc/bios/screen.h"
#include "state/shared_state.h"
#include "support/display_fixture.h"

namespace {

using display_testing::DisplayTest;

const std::string kNoCourse = "     ";

// The test map spans 9.22 to 10.78 degrees east; EAST and FINEEAST lie east of
// it, FINEEAST inside EAST with twice its pixels a degree both ways.
class MapChangeTest : public DisplayTest {
 protected:
  void SetUp() override {
    UseTestMap();
    shared.autoMapChange = 1;
    shared.gridShown = 1;
    shared.traceShown = 1;
    east_ = WriteMap("EAST", 11.2f, 512.0f, "EAST OF THE TEST MAP");
  }

  // A map of 100 map bytes by 400 rows whose middle pixel (400, 200) lies at
  // 50 N and `lon` E; stripes across, so that each window differs.
  std::string WriteMap(const std::string& name, float lon, float pixelsPerDegree, const std::string& title) {
    std::vector<std::uint8_t> pixels(800 * 400, 0);
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 800; ++x) pixels[std::size_t(y * 800 + x)] = (x + y) % 50 < 25;
    }
    const std::string file = EncodePicture(pixels, 800, 400);
    temp.WriteFile(name + ".CGA", file);
    temp.WriteFile(name + ".RES", Calibration(lon, pixelsPerDegree, title));
    return file;
  }
  static std::string Calibration(float lon, float pixelsPerDegree, const std::string& title) {
    CalibrationValues values;
    values.refX = 400;
    values.refY = 200;
    values.refLon = lon;
    values.refLat = 50.0f;
    values.pixelsPerDegreeLon = pixelsPerDegree;
    values.pixelsPerDegreeLat = pixelsPerDegree;
    values.title = title;
    return CalibrationFileText(values);
  }

  void Start() {
    CatalogueMapsForRun();
    PrepareGpsDisplay();
  }

  std::string east_;
};

TEST_F(MapChangeTest, FixOffTheMapGoesOnOverTheMapThatHoldsIt) {
  Start();
  ShowFix(50.0f, 10.5f, kNoCourse);  // on the test map
  EXPECT_EQ(shared.mapFileName, "TEST.CGA");

  ShowFix(50.1f, 11.0f, kNoCourse);  // east of it, on EAST
  EXPECT_EQ(shared.mapFileName, "EAST.CGA    ");
  EXPECT_EQ(shared.calibrationFileName, "EAST.RES");
  EXPECT_EQ(shared.mapLineIndex, maps_testing::IndexOf(east_)) << "indexed as the menu's choice indexes it";
  EXPECT_EQ(shared.mapLineCount, 400);
  EXPECT_EQ(shared.mapWidthBytes, 100);
  EXPECT_EQ(shared.mapTitle, "EAST OF THE TEST MAP");
  // 400 + (11 - 11.2) * 512 = 297.6 goes to 298; 200 + (50 - 50.1) * 512 = 148.8 to 149.
  EXPECT_EQ(shared.cursorX, 298);
  EXPECT_EQ(shared.cursorY, 149);
  // Centred on it: floor(298 / 8) - 40 = -3 and 149 - 87.5 = 61.5 to 62, clamped
  // to the first column and at most 400 - 176 = 224.
  EXPECT_EQ(shared.mapColumn, 1);
  EXPECT_EQ(shared.mapLineOffset, 62);
  EXPECT_EQ(shared.shownMapColumn, 1);
  EXPECT_EQ(shared.shownMapLineOffset, 62);
  EXPECT_EQ(TextRow(24), "MAP: EAST.CGA") << "row 24 names it";
  EXPECT_EQ(TextRow(23).rfind("EAST OF THE TEST MAP", 0), 0u);
  EXPECT_NE(TextRow(23).find("(GRID SIZE:"), std::string::npos) << "the grid stays on";
  EXPECT_EQ(shared.gridShown, 1);
  EXPECT_EQ(shared.traceShown, 1);
  EXPECT_EQ(shared.firstFix, 0);
  // The pointer is drawn at the position: the hot spot's screen pixel.
  EXPECT_EQ(shared.pointerScreenX, 298 - 8 * 1 + 8);
  EXPECT_EQ(shared.pointerScreenY, 149 - 62);

  // The next fix moves on over the new map.
  ShowFix(50.1f, 11.1f, kNoCourse);
  EXPECT_EQ(shared.mapFileName, "EAST.CGA    ");
  EXPECT_EQ(shared.cursorX, 349);  // 400 + (11.1 - 11.2) * 512 = 348.8
}

TEST_F(MapChangeTest, MostDetailedHoldingMapIsTakenAndOneTheIndexRefusesIsLeftOut) {
  // FINEEAST holds the position in more detail, but its picture lines lack
  // their line ends: the display leaves it out for the run and takes EAST.
  temp.WriteFile("FINEEAST.CGA", "400\r\n100\r\n" + std::string(5000, 'A'));
  temp.WriteFile("FINEEAST.RES", Calibration(11.0f, 1024.0f, "FINER"));
  WriteMap("FINEST", 11.0f, 2048.0f, "");
  shared.mapTitle = "THE TEST MAP";
  Start();
  ASSERT_EQ(RunMapCatalogue().maps.size(), 3u);

  ShowFix(50.0f, 11.0f, kNoCourse);
  EXPECT_EQ(shared.mapFileName, "FINEST.CGA  ") << "the most pixels a degree";
  EXPECT_EQ(shared.mapTitle, "") << "a map without a title shows none, not the last map's";

  // Off FINEST (it spans 10.8 to 11.2 east), east again: FINEEAST would be
  // finer than EAST, but the index refuses it.
  ShowFix(50.0f, 11.3f, kNoCourse);
  EXPECT_EQ(shared.mapFileName, "EAST.CGA    ");
  EXPECT_EQ(shared.mapLineIndex, maps_testing::IndexOf(east_));
  ASSERT_EQ(RunMapCatalogue().skipped.size(), 2u);  // TEST.CGA has no calibration file
  EXPECT_EQ(RunMapCatalogue().skipped.back().fileName, "FINEEAST.CGA");
  EXPECT_EQ(RunMapCatalogue().skipped.back().cause, MapSkipCause::kIndexRefused);
  EXPECT_EQ(RunMapCatalogue().maps.size(), 2u);
  EXPECT_EQ(TextRow(25), "") << "no message of the refusal in the display";
}

TEST_F(MapChangeTest, WithoutTheSwitchOrAHoldingMapThePointerStopsAtTheEdge) {
  for (const bool switchOn : {false, true}) {
    SCOPED_TRACE(switchOn ? "no map holds it" : "switch off");
    UseTestMap();
    shared.autoMapChange = switchOn ? 1 : 0;
    Start();
    // Far east of every map (switch on), or on EAST (switch off).
    ShowFix(50.0f, switchOn ? 20.0f : 11.0f, kNoCourse);
    EXPECT_EQ(shared.mapFileName, "TEST.CGA");
    EXPECT_EQ(shared.mapLineIndex.size(), 602u);
    // Held to the picture's size and the window's right edge.
    EXPECT_EQ(shared.mapColumn, 120);
    EXPECT_EQ(shared.cursorX, 8 * 120 + shared.hotSpotColumn + 616);
    EXPECT_EQ(TextRow(24).find("MAP:"), std::string::npos);
  }
}

TEST_F(MapChangeTest, MapsAreCataloguedWhenTheRunStartsAndNotAgainForAFix) {
  Start();
  // Changes to the folder during the run are not looked at: EAST's
  // calibration goes, and a map west of the test map comes.
  std::filesystem::remove(temp.path() / "EAST.RES");
  WriteMap("WEST", 8.8f, 512.0f, "WEST");
  ShowFix(50.0f, 8.8f, kNoCourse);
  EXPECT_EQ(shared.mapFileName, "TEST.CGA") << "WEST came after the start";
  ShowFix(50.0f, 11.0f, kNoCourse);
  EXPECT_EQ(shared.mapFileName, "EAST.CGA    ") << "EAST was catalogued at the start";
  // The next run catalogues the folder as it is then.
  UseTestMap();
  Start();
  ShowFix(50.0f, 8.8f, kNoCourse);
  EXPECT_EQ(shared.mapFileName, "WEST.CGA    ");
}

TEST_F(MapChangeTest, NameStaysOnRow24UntilTheWindowMovesAndLeavesANoteToBeRead) {
  Start();
  ShowFix(50.0f, 11.0f, kNoCourse);  // on EAST, window at line 112
  ASSERT_EQ(shared.mapFileName, "EAST.CGA    ");
  const std::string name = "MAP: EAST.CGA";

  // A replay blanks the note area before each record: the next fix names the
  // map again, unless a note has just been written there.
  pc::WriteText(24, 1, std::string(60, ' '));
  shared.noteSeek = kNoteJustShown;
  pc::WriteText(24, 1, "A NOTE");
  ShowFix(50.0f, 11.01f, kNoCourse);
  EXPECT_EQ(TextRow(24), "A NOTE");
  shared.noteSeek = 0;
  pc::WriteText(24, 1, std::string(60, ' '));
  ShowFix(50.0f, 11.02f, kNoCourse);
  EXPECT_EQ(TextRow(24), name);

  // A page of the window repaints it and clears row 24 for good.
  ShowFix(50.3f, 11.02f, kNoCourse);
  EXPECT_NE(shared.mapLineOffset, 112);
  ShowFix(50.31f, 11.02f, kNoCourse);
  EXPECT_EQ(TextRow(24).find("MAP:"), std::string::npos);
}

}  // namespace
