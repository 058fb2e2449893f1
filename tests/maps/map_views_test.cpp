// Menu 2A (the map viewer), 3A (the calibration screen) and the checks of 2B
// before the display starts.
#include "maps/map_views.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/map_display.h"
#include "map_actions_fixture.h"
#include "maps/calibration_file.h"
#include "maps/picture_loader.h"
#include "state/shared_state.h"

namespace {

using maps_testing::IndexOf;
using Messages = std::vector<std::string>;
using namespace std::string_literals;  // key texts hold the NUL of the cursor keys

// The tests set up a selected map, queue the keys of a whole session, run one menu action to its
// end and then look at the shared state, the screen and the files left in the folder.
class MapViewsTest : public maps_testing::MapActionsTest {
 protected:
  // Puts in place what menu 1A would leave, without running it. The line count and width are not
  // set here, so a view has to find them for itself.
  void SelectMap(int widthBytes, int rows) {
    const std::string file = WriteMap("MAP.CGA", widthBytes, rows);
    shared.mapFileName = "MAP.CGA     ";
    shared.mapLineIndex = IndexOf(file);
  }

  // A file that does not parse is reported as a test failure, but the values are still returned
  // and the test goes on.
  CalibrationValues WrittenCalibration() {
    CalibrationValues values;
    EXPECT_TRUE(ParseCalibrationText(machine.ReadFile("MAP.RES"), values));
    return values;
  }
  bool CalibrationWritten() const { return std::filesystem::exists(machine.folder / "MAP.RES"); }
};

TEST_F(MapViewsTest, EveryViewNeedsASelectedMap) {
  for (auto action : {ViewMap, CalibrateMap, StartMapDisplay}) {
    ASSERT_TRUE(traceFile.Open(machine.machine->trace(), tracePath));
    // Cleared before each action, so the -1 checked below must come from that action and not from
    // the one before it.
    shared.redrawMenu = 0;
    action();
    EXPECT_EQ(StatusMessages(), Messages{"NO VALID MAP FILE SELECTED"});
    EXPECT_EQ(shared.redrawMenu, -1);
  }
}

TEST_F(MapViewsTest, MapFileRemovedSinceItsSelectionIsReportedAsNoMap) {
  SelectMap(200, 400);
  std::filesystem::remove(machine.folder / "MAP.CGA");
  // A marker value that must survive all three actions: the missing file has to be noticed before
  // any of them changes the mode.
  shared.displayMode = 3;
  for (auto action : {ViewMap, CalibrateMap, StartMapDisplay}) {
    ASSERT_TRUE(traceFile.Open(machine.machine->trace(), tracePath));
    action();
    EXPECT_EQ(StatusMessages(), Messages{"NO VALID MAP FILE SELECTED"});
  }
  EXPECT_EQ(shared.displayMode, 3) << "neither the calibration nor the display was entered";
}

TEST_F(MapViewsTest, ViewerPagesAndStepsWithinThePicture) {
  struct Case {
    int widthBytes, rows;
    std::string keys;
    int column, offset;
  } const cases[] = {
      {80, 175, "RDLUrdlu\0M\0P\x1b"s, 1, 0},  // a picture the size of the window does not move
      {200, 400, "R\x1b"s, 81, 0},
      {200, 400, "RR\x1b"s, 120, 0},              // W - 80
      {200, 400, "RRR\x1b"s, 120, 0},
      {200, 400, "DDL\x1b"s, 1, 224},             // H - 176
      {200, 400, "rrd\0M\0P\x1b"s, 49, 70},       // 16 bytes and 35 rows a step
      {200, 400, "RlUu\0K\0H\x1b"s, 49, 0},
      {200, 400, "xX1 \r\x1b"s, 1, 0},             // other keys do nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SelectMap(c.widthBytes, c.rows);
    Type(c.keys);
    ViewMap();
    EXPECT_EQ(shared.mapColumn, c.column);
    EXPECT_EQ(shared.mapLineOffset, c.offset);
    EXPECT_EQ(shared.mapLineCount, c.rows);
    EXPECT_EQ(shared.mapWidthBytes, c.widthBytes);
    EXPECT_EQ(shared.markedRow, shared.menuTop + 7);
    // Escape is the last key of each case; a view that ended early would leave keys behind.
    EXPECT_TRUE(AllKeysTyped());
  }
}

TEST_F(MapViewsTest, ViewerShowsTheWindowItPagedTo) {
  SelectMap(200, 400);
  Type("RD\x1b");
  ViewMap();
  // The screen is copied before the direct load below draws over it. Only the 175 rows of the map
  // window are compared.
  const std::vector<std::uint8_t> shown = [&] {
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < 175; ++y) {
      for (std::uint8_t b : ScreenRow(y)) rows.push_back(b);
    }
    return rows;
  }();
  FillScreen(0);
  LoadMapWindow("MAP.CGA", shared.mapLineIndex, 81, 175, 0);
  std::vector<std::uint8_t> expected;
  for (int y = 0; y < 175; ++y) {
    for (std::uint8_t b : ScreenRow(y)) expected.push_back(b);
  }
  EXPECT_EQ(shown, expected);
}

TEST_F(MapViewsTest, CalibrationPointerStartsInTheMiddleOfEachWindow) {
  struct Case {
    std::string keys;
    int x, y;
  } const cases[] = {
      {"\x1b"s, 320, 88},   // 87.5 goes to the even 88
      {"D\x1b"s, 320, 262},  // 175 + 87.5 goes to the even 262
      {"R\x1b"s, 960, 88},
      {"rrrdd\x1b"s, 326, 90},
      {"llllu\0H\x1b"s, 312, 86},
  };
  // Capitals page the window and put the pointer in its middle: R shows column 81, so x = 8 * 80 +
  // 320 = 960. Small letters and cursor keys move the pointer, 2 pixels across or 1 row down a
  // step: rrrdd gives 326, 90.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SelectMap(200, 400);
    Type(c.keys);
    CalibrateMap();
    EXPECT_EQ(shared.cursorX, c.x);
    EXPECT_EQ(shared.cursorY, c.y);
  }
  EXPECT_EQ(shared.noBlink, -1);
  EXPECT_EQ(shared.markedRow, shared.menuTop + 12);
  // The readout shows the pointer of the last case, each number right-aligned in five places.
  EXPECT_EQ(Row(23).substr(31, 15), "X=  312 Y=   86");
}

TEST_F(MapViewsTest, TwoPointsTypedWriteTheCalibrationFile) {
  SelectMap(200, 400);
  // Set so that the 0 expected after the calibration shows a real change.
  shared.traceShown = 1;
  // Point 1 at the first pointer position, point 2 four steps right and two down.
  Type("\r50\r10\rrrrrdd\r49\r11\r  MY MAP \r");
  CalibrateMap();
  ASSERT_TRUE(CalibrationWritten());
  // Point 1 is the reference, each line holding a pixel and its degrees. Four steps right are 8
  // pixels for one degree of longitude, two down are 2 rows for one degree of latitude. The title
  // loses its outer blanks.
  EXPECT_EQ(machine.ReadFile("MAP.RES"), " 320           10 \r\n 88            50 \r\n 8 \r\n 2 \r\nMY MAP\r\n");
  EXPECT_TRUE(StatusMessages().empty());
  EXPECT_EQ(shared.calibrationFileName, "MAP.RES");
  EXPECT_EQ(shared.traceShown, 0);
  EXPECT_TRUE(AllKeysTyped()) << "the second point ends the screen";

  // The second calibration warns, and its points may be typed in any order.
  ASSERT_TRUE(traceFile.Open(machine.machine->trace(), tracePath));
  Type("rrrrdd\r49\r11\rlllllllluuu\r50.5\r9\r\r");
  CalibrateMap();
  EXPECT_EQ(StatusMessages(), Messages{"WARNING: FILE IS CALIBRATED"});
  const CalibrationValues values = WrittenCalibration();
  // The reference is the point typed first, here the lower right one. The scales come out positive
  // because both differences are taken without sign.
  EXPECT_EQ(values.refX, 328);
  EXPECT_EQ(values.refY, 90);
  EXPECT_FLOAT_EQ(values.pixelsPerDegreeLon, 8.0f);  // |312 - 328| / |9 - 11|
  EXPECT_FLOAT_EQ(values.pixelsPerDegreeLat, 2.0f);  // |87 - 90| / |50.5 - 49|
  EXPECT_FALSE(values.hasTitle);
}

// A folder named MAP.RES: 3A says the calibration was not written, and the
// MAP.$$$ it made goes again, so the next 3A meets the same folder and no
// temporary name taken.
TEST_F(MapViewsTest, ACalibrationThatCannotBeWrittenLeavesNoTemporaryFile) {
  SelectMap(200, 400);
  std::filesystem::create_directory(machine.folder / "MAP.RES");
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    Type("\r50\r10\rrrrrdd\r49\r11\r\r");
    CalibrateMap();
    const Messages messages = StatusMessages();
    EXPECT_FALSE(messages.empty());
    // The check above does not stop the test, and back() on an empty list would be undefined. Only
    // the last message is compared, as others may stand before it.
    if (!messages.empty()) {
      EXPECT_EQ(messages.back(), "CALIBRATION FILE MAP.RES NOT WRITTEN");
    }
    EXPECT_FALSE(std::filesystem::exists(machine.folder / "MAP.$$$"));
    EXPECT_TRUE(std::filesystem::is_directory(machine.folder / "MAP.RES"));
  }
}

TEST_F(MapViewsTest, PointsOnOneColumnWriteAZeroScale) {
  SelectMap(200, 400);
  // The pointer moves only down, so both points have x = 320: 0 pixels over one degree gives a
  // scale of 0, which is written as it is. The empty title leaves a file of four lines.
  Type("\r50\r10\rdd\r49\r11\r\r");
  CalibrateMap();
  EXPECT_EQ(machine.ReadFile("MAP.RES"), " 320           10 \r\n 88            50 \r\n 0 \r\n 2 \r\n");
}

TEST_F(MapViewsTest, RefusedCoordinatesAreNotStored) {
  // Equal latitudes or longitudes are refused because the scale divides by their difference.
  // Latitude and longitude are checked separately, so one point can bring two messages. Escape
  // ends each session before a file is written.
  struct Case {
    const char* what;
    const char* keys;
    Messages messages;
  } const cases[] = {
      {"latitude beyond 90", "\r91\r10\r\x1b", {"INVALID INPUT"}},
      {"longitude beyond 180", "\r45\r-180.5\r\x1b", {"INVALID INPUT"}},
      {"both beyond", "\r-90.01\r181\r\x1b", {"INVALID INPUT", "INVALID INPUT"}},
      {"point 2 on the latitude of point 1", "\r50\r10\rdd\r50\r11\r\x1b", {"INVALID INPUT"}},
      {"point 2 on the longitude of point 1", "\r50\r10\rdd\r49\r10\r\x1b", {"INVALID INPUT"}},
      {"one point, then Escape", "\r50\r10\r\x1b", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(traceFile.Open(machine.machine->trace(), tracePath));
    SelectMap(200, 400);
    Type(c.keys);
    CalibrateMap();
    EXPECT_EQ(StatusMessages(), c.messages);
    EXPECT_FALSE(CalibrationWritten());
    EXPECT_TRUE(AllKeysTyped());
  }
}

TEST_F(MapViewsTest, RefusedLatitudeKeepsThePointFromCounting) {
  // The longitude alone must not complete a point: it would take a latitude
  // that was never typed, and two such points would divide by zero.
  SelectMap(200, 400);
  Type("\r95\r10\rdd\r96\r11\r\x1b");
  CalibrateMap();
  EXPECT_EQ(StatusMessages(), (Messages{"INVALID INPUT", "INVALID INPUT"}));
  EXPECT_FALSE(CalibrationWritten());
  // The points are then typed again, the second one counting as the first.
  ASSERT_TRUE(traceFile.Open(machine.machine->trace(), tracePath));
  // Longitude 10 is typed again after the refused point. Had the first 10 been stored as point 1,
  // the second would be refused for being equal to it.
  Type("\r95\r10\r\r50\r10\rdd\r49\r11\r\r");
  CalibrateMap();
  EXPECT_EQ(StatusMessages(), Messages{"INVALID INPUT"});
  EXPECT_EQ(machine.ReadFile("MAP.RES"), " 320           10 \r\n 88            50 \r\n 0 \r\n 2 \r\n");
}

TEST_F(MapViewsTest, AnswersThatAreNotNumbersAreAskedAgainAndEmptyIsZero) {
  SelectMap(200, 400);
  // NORTH is asked again and the empty answer then counts as latitude 0; E is asked again and 11
  // taken. These repeats bring no status message, unlike a number out of range.
  Type("\rNORTH\r\r10\rdd\r-1\rE\r11\rA,B\rAB\r");
  CalibrateMap();
  EXPECT_TRUE(StatusMessages().empty());
  const CalibrationValues values = WrittenCalibration();
  EXPECT_FLOAT_EQ(values.refLat, 0.0f);
  EXPECT_FLOAT_EQ(values.refLon, 10.0f);
  EXPECT_EQ(values.title, "AB");  // a comma cannot be carried by the file: asked again
}

TEST_F(MapViewsTest, PointerColourToggles) {
  SelectMap(200, 400);
  // Both P and p turn the colour over. If the small letter did nothing, the two capitals would
  // cancel each other out.
  Type("PpP\x1b");
  CalibrateMap();
  EXPECT_EQ(shared.pointerColour, 1);
}

TEST_F(MapViewsTest, MapDisplayNeedsAGoodCalibrationFile) {
  SelectMap(200, 400);
  StartMapDisplay();
  EXPECT_EQ(StatusMessages(), Messages{"MAP.CGA      IS NOT CALIBRATED"});
  EXPECT_EQ(shared.markedRow, shared.menuTop + 8);

  ASSERT_TRUE(traceFile.Open(machine.machine->trace(), tracePath));
  // Five numbers where six are needed. The marker values set next show that a refused file changes
  // neither the reference point nor the title.
  machine.WriteFile("MAP.RES", " 320           10 \r\n 88            50 \r\n 8 \r\n");
  shared.refX = 7;
  shared.mapTitle = "KEPT";
  StartMapDisplay();
  EXPECT_EQ(StatusMessages(), Messages{"MAP.RES IS NOT A VALID CALIBRATION FILE"});
  EXPECT_EQ(shared.refX, 7);
  EXPECT_EQ(shared.mapTitle, "KEPT");
  EXPECT_EQ(shared.redrawMenu, -1);
}

TEST_F(MapViewsTest, MapDisplayTakesTheCalibrationAndKeepsTheTitleOfAFourLineFile) {
  SelectMap(200, 400);
  machine.WriteFile("MAP.RES", " 640           10.5 \r\n 300           50 \r\n 8 \r\n 2.5 \r\n");
  shared.mapTitle = "KEPT";
  shared.noBlink = -1;
  Type("\x1b");
  StartMapDisplay();
  EXPECT_EQ(shared.mapTitle, "KEPT");
  EXPECT_EQ(shared.refX, 640);
  EXPECT_EQ(shared.refY, 300);
  EXPECT_FLOAT_EQ(shared.refLon, 10.5f);
  EXPECT_FLOAT_EQ(shared.refLat, 50.0f);
  EXPECT_FLOAT_EQ(shared.pixelsPerDegreeLon, 8.0f);
  EXPECT_FLOAT_EQ(shared.pixelsPerDegreeLat, 2.5f);
  EXPECT_EQ(shared.displayMode, 0);
  EXPECT_EQ(shared.noBlink, 0);
  // The display placed its first window about the reference point.
  EXPECT_EQ(shared.mapColumn, 40);
  EXPECT_EQ(shared.mapLineOffset, 212);
  EXPECT_EQ(shared.redrawMenu, -1);
}

}  // namespace
