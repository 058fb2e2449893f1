// Drawing one accepted position: where the pointer goes, when the map window
// pages, and what each view does differently.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/display_keys.h"
#include "display/gps_display.h"
#include "support/display_fixture.h"
#include "maps/map_geometry.h"
#include "state/shared_state.h"

namespace {

using display_testing::DisplayTest;

const std::string kNoCourse = "     ";

class ShowFixTest : public DisplayTest {
 protected:
  // Starts a display on the test map, as the views do before the first pass.
  void StartOnTestMap() {
    UseTestMap();
    PrepareGpsDisplay();
  }
  void FixAt(int x, int y) { ShowFix(LatitudeOf(y), LongitudeOf(x), kNoCourse); }
};

TEST_F(ShowFixTest, StartCentresTheWindowOnTheReferencePoint) {
  StartOnTestMap();
  // floor(800 / 8) - 40 = 60; 300 - 87.5 = 212.5 goes to the even 212.
  EXPECT_EQ(shared.mapColumn, 60);
  EXPECT_EQ(shared.mapLineOffset, 212);
  EXPECT_EQ(shared.shownMapColumn, 60);
  EXPECT_EQ(shared.shownMapLineOffset, 212);
  EXPECT_EQ(shared.pageRequest, 0);
  EXPECT_EQ(shared.firstFix, -1);
  EXPECT_EQ(shared.cursorX, kRefX);
  EXPECT_EQ(shared.cursorY, kRefY);
}

TEST_F(ShowFixTest, KeysPlaceTheWindowAtTheNextFix) {
  struct Case {
    const char* key;
    int x, y;  // the next fix's map pixel, inside the window shown
    int mapColumn, mapLineOffset;
  };
  const Case cases[] = {
      {"U", 900, 330, 60, 314},  // 16 lines below the top
      {"u", 900, 330, 60, 314},
      {"D", 900, 330, 60, 171},  // 159 lines below the top
      {"L", 900, 330, 110, 212},  // floor(900 / 8) - 2
      {"R", 900, 330, 37, 212},   // floor(900 / 8) - 75
      {"C", 900, 330, 72, 242},   // floor(900 / 8) - 40; 330 - 87.5 = 242.5 to the even 242
      {"\0H", 900, 330, 60, 314},
      {"\0P", 900, 330, 60, 171},
      {"\0K", 900, 330, 110, 212},
      {"\0M", 900, 330, 37, 212},
      {"R", 500, 330, 1, 212},    // floor(500 / 8) - 75 = -13, held at the first column
      {"U", 900, 370, 60, 354},
      {"D", 900, 220, 60, 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key ") + (c.key[0] == '\0' ? std::string("ext ") + c.key[1] : c.key));
    StartOnTestMap();
    FixAt(kRefX, kRefY);
    HandleDisplayKey(c.key[0] == '\0' ? std::string(c.key, 2) : std::string(c.key));
    FixAt(c.x, c.y);
    EXPECT_EQ(shared.cursorX, c.x);
    EXPECT_EQ(shared.cursorY, c.y);
    EXPECT_EQ(shared.mapColumn, c.mapColumn);
    EXPECT_EQ(shared.mapLineOffset, c.mapLineOffset);
    EXPECT_EQ(shared.shownMapColumn, c.mapColumn) << "the window is painted";
    EXPECT_EQ(shared.shownMapLineOffset, c.mapLineOffset);
    EXPECT_EQ(shared.pageRequest, 0);
  }
}

TEST_F(ShowFixTest, WithoutARequestTheWindowStaysWhileThePositionIsInIt) {
  StartOnTestMap();
  FixAt(kRefX, kRefY);
  FixAt(1000, 372);  // the last row where the pointer's box is inside
  EXPECT_EQ(shared.mapColumn, 60);
  EXPECT_EQ(shared.mapLineOffset, 212);
  // The pointer's screen position follows the map pixel in the window.
  EXPECT_EQ(shared.pointerScreenX, 1000 - 8 * 60 + 8);
  EXPECT_EQ(shared.pointerScreenY, 372 - 212);
  // One row further still counts as inside; the pointer is held on the last row.
  FixAt(1000, 373);
  EXPECT_EQ(shared.mapLineOffset, 212);
  EXPECT_EQ(shared.cursorY, 372);
}

TEST_F(ShowFixTest, PositionAtTheReferencePointAfterTheFirstFixLeavesThePointer) {
  StartOnTestMap();
  shared.pointerColour = 1;  // lit on the dark map around the reference point
  const std::vector<std::uint8_t> plain = ScreenPixels();
  FixAt(kRefX, kRefY);  // the first fix is drawn even at the reference point
  EXPECT_EQ(shared.firstFix, 0);
  EXPECT_NE(ScreenPixels(), plain);
  FixAt(850, 320);
  const std::vector<std::uint8_t> before = ScreenPixels();
  const std::uint32_t ticks = Ticks();
  FixAt(kRefX, kRefY);
  EXPECT_EQ(shared.cursorX, 850);
  EXPECT_EQ(shared.cursorY, 320);
  EXPECT_EQ(ScreenPixels(), before) << "nothing is drawn";
  EXPECT_EQ(Ticks(), ticks) << "and nothing blinks";
}

TEST_F(ShowFixTest, PointerGoesToTheMapPixelOfThePosition) {
  // Positions between pixels: the display rounds as the maps' mapping does,
  // halves to the even neighbour.
  const struct {
    float east, south;  // map pixels from the reference point
  } cases[] = {
      {2.5f, 0.0f}, {0.0f, 3.5f}, {-1.5f, -0.5f}, {100.5f, 50.5f}, {-200.25f, 60.75f},
  };
  for (const auto& c : cases) {
    StartOnTestMap();
    FixAt(kRefX, kRefY);
    const float latitude = kRefLat - c.south / kPixelsPerDegree;
    const float longitude = kRefLon + c.east / kPixelsPerDegree;
    ShowFix(latitude, longitude, kNoCourse);
    const MapPoint want = MapPointFromLatLon(latitude, longitude);
    EXPECT_EQ(shared.cursorX, want.x) << c.east << " " << c.south;
    EXPECT_EQ(shared.cursorY, want.y) << c.east << " " << c.south;
  }
}

TEST_F(ShowFixTest, DrivingOffTheRightEdgeRecentresTheMapWindow) {
  StartOnTestMap();
  FixAt(kRefX, kRefY);
  // The window shows map x 472 to 1111; the pointer's box leaves it past 1098.
  FixAt(1098, 300);
  EXPECT_EQ(shared.mapColumn, 60);
  FixAt(1099, 300);
  EXPECT_EQ(shared.mapColumn, 137 - 40);
  EXPECT_EQ(shared.mapLineOffset, 212);
  EXPECT_EQ(shared.cursorX, 1099);
  // Far beyond the map: the offset is held to the picture's width (1600
  // pixels), the window to the map's last columns, the pointer inside it.
  ShowFix(kRefLat, kRefLon + 5.0f, kNoCourse);
  EXPECT_EQ(shared.mapColumn, 120);
  EXPECT_EQ(shared.cursorX, 8 * 120 + shared.hotSpotColumn + 616);
  EXPECT_EQ(shared.cursorStepX, 1600);
}

// A map across the 180 degree meridian, its reference point just west of it:
// a position just east of the meridian (a longitude near -180) lies a few
// pixels right of the reference, not 360 degrees to the west.
TEST_F(ShowFixTest, AMapAcrossThe180DegreeMeridianPlacesBothSides) {
  UseTestMap();
  shared.refLon = 179.875f;
  PrepareGpsDisplay();
  struct Case {
    float longitude;
    int x;
  } cases[] = {{179.875f, kRefX}, {-179.875f, kRefX + 256}, {179.75f, kRefX - 128}, {-179.99f, kRefX + 138}};
  for (const Case& c : cases) {
    ShowFix(kRefLat, c.longitude, kNoCourse);
    EXPECT_EQ(shared.cursorX, c.x) << c.longitude;
    EXPECT_EQ(shared.cursorY, kRefY) << c.longitude;
  }
}

TEST_F(ShowFixTest, BeyondTheRightEdgeOfAVeryWideMapThePointerStaysAtTheEdge) {
  // 32000 pixels across: reference point plus the largest offset passes what
  // a 16-bit pixel count holds.
  UseTestMap(4000, 200);
  shared.refX = 30000;
  PrepareGpsDisplay();
  ShowFix(kRefLat, kRefLon + 100.0f, kNoCourse);
  EXPECT_EQ(shared.cursorStepX, 32000);
  EXPECT_EQ(shared.mapColumn, 4000 - 80);
  EXPECT_EQ(shared.cursorX, 8 * (4000 - 80) + shared.hotSpotColumn + 616);
}

TEST_F(ShowFixTest, CoastlineMapNeverPagesAndHoldsThePointerAtTheEdge) {
  shared.displayMode = 3;
  shared.refX = 320;
  shared.refY = 88;
  shared.refLon = 0.0f;
  shared.refLat = 0.0f;
  shared.pixelsPerDegreeLon = 640.0f / 360.0f;
  shared.pixelsPerDegreeLat = 175.0f / 180.0f;
  PrepareGpsDisplay();
  EXPECT_EQ(shared.mapWidthBytes, 80);
  EXPECT_EQ(shared.mapLineCount, 175);
  ShowFix(10.0f, 20.0f, kNoCourse);
  HandleDisplayKey("L");
  ShowFix(10.0f, 179.0f, kNoCourse);  // 318 pixels right of the centre: off the screen
  EXPECT_EQ(shared.mapColumn, 1);
  EXPECT_EQ(shared.mapLineOffset, 0);
  EXPECT_EQ(shared.cursorX, 8 + shared.hotSpotColumn + 616);
  EXPECT_EQ(shared.pageRequest, -2) << "asked for, but this view has no other window";
}

// The coastline map of 178 E to 178 W (centre 180, 4 degrees wide): a
// position just across the meridian lies right of the centre, as the drawing
// shows it, not a whole turn to the west and held at the left edge. The whole
// world keeps its plain differences.
TEST_F(ShowFixTest, CoastlineMapAcrossThe180DegreeMeridianPlacesBothSides) {
  struct Case {
    float centre, width, longitude;
    int x;
  } cases[] = {
      {180.0f, 4.0f, -179.0f, 320 + 160}, {180.0f, 4.0f, 179.0f, 320 - 160},  {-180.0f, 4.0f, 179.0f, 320 - 160},
      {-180.0f, 4.0f, -179.0f, 320 + 160}, {0.0f, 360.0f, 179.0f, 320 + 318}, {0.0f, 360.0f, -180.0f, 320 - 320},
  };
  for (const Case& c : cases) {
    shared = SharedState{};
    BuildPointerShape(shared.hotSpotColumn, shared.hotSpotRow, shared.pointerBitmap, shared.pointerShape);
    shared.displayMode = 3;
    shared.refX = 320;
    shared.refY = 88;
    shared.refLon = c.centre;
    shared.refLat = 0.0f;
    shared.pixelsPerDegreeLon = 640.0f / c.width;
    shared.pixelsPerDegreeLat = 350.0f / c.width;
    PrepareGpsDisplay();
    ShowFix(0.0f, c.longitude, kNoCourse);
    EXPECT_EQ(shared.cursorStepX, c.x - 320) << c.centre << " " << c.width << " " << c.longitude;
  }
}

TEST_F(ShowFixTest, InvertingTwiceRestoresMapAndPointer) {
  StartOnTestMap();
  FixAt(kRefX, kRefY);
  FixAt(820, 310);
  const std::vector<std::uint8_t> plain = ScreenPixels(175);
  HandleDisplayKey("I");
  EXPECT_EQ(shared.mapInverted, 1);
  EXPECT_EQ(shared.pointerColour, 1);
  FixAt(820, 311);
  const std::vector<std::uint8_t> inverted = ScreenPixels(175);
  // Away from the pointer every pixel of the window is the other colour.
  EXPECT_NE(plain[0], inverted[0]);
  EXPECT_NE(plain[639 + 170 * 640], inverted[639 + 170 * 640]);
  HandleDisplayKey("i");
  EXPECT_EQ(shared.mapInverted, 0);
  EXPECT_EQ(shared.pointerColour, 0);
  FixAt(820, 310);
  EXPECT_EQ(ScreenPixels(175), plain);
}

TEST_F(ShowFixTest, TheTraceStaysBehindThePointer) {
  StartOnTestMap();
  shared.traceShown = 1;
  shared.pointerColour = 1;
  FixAt(kRefX, kRefY);
  FixAt(900, 350);
  // The trace mark at the previous position, where the map is dark.
  const int x = kRefX - 8 * 60 + 8;
  const int y = kRefY - 212;
  EXPECT_GT(LitPixels(x - 1, y - 1, x + 1, y + 1), 0);
}

}  // namespace

namespace {

class CompassShowFixTest : public DisplayTest {
 protected:
  // A city (1) or airport (2) compass view around a place at 50 N, 10 E.
  void StartCompassView(int mode = 1) {
    shared.displayMode = std::int16_t(mode);
    shared.distanceRow = 10;
    shared.refLat = 50.0f;
    shared.refLon = 10.0f;
    BuildPointerShape(shared.hotSpotColumn, shared.hotSpotRow, shared.pointerBitmap, kCitySymbolShape);
    PrepareGpsDisplay();
  }
};

TEST_F(CompassShowFixTest, SymbolStandsOnTheSideOfTheRoseWhereThePlaceLies) {
  const struct {
    int mode;
    float latitude, longitude;
    int x, y;
  } cases[] = {
      {1, 50.0f, 11.0f, 318, 100},  // the place lies due west: 150 pixels left of the centre
      {1, 49.0f, 10.0f, 468, 38},   // due north: 62.5 pixels up, to the even 62
      {2, 50.0f, 9.5f, 618, 100},   // due east, from an airport's view
  };
  for (const auto& c : cases) {
    StartCompassView(c.mode);
    EXPECT_EQ(shared.refX, 468);
    EXPECT_EQ(shared.refY, 100);
    ShowFix(c.latitude, c.longitude, "090.0");
    EXPECT_EQ(shared.cursorX, c.x) << c.latitude << " " << c.longitude;
    EXPECT_EQ(shared.cursorY, c.y) << c.latitude << " " << c.longitude;
    EXPECT_EQ(shared.pointerDrawColour, 1) << "the symbol is always lit";
  }
}

// A place just across the 180 degree meridian lies beside the position, as
// its bearing says: a place at 179.5 W seen from 179.5 E lies due east.
TEST_F(CompassShowFixTest, APlaceAcrossThe180DegreeMeridianLiesTheShorterWayRound) {
  const struct {
    float placeLon, longitude;
    int x;
  } cases[] = {
      {-179.5f, 179.5f, 618},  // due east: 150 pixels right of the centre
      {179.5f, -179.5f, 318},  // due west
      {170.0f, 160.0f, 618},   // no meridian between them: as before
  };
  for (const auto& c : cases) {
    StartCompassView();
    shared.refLat = 0.0f;
    shared.refLon = c.placeLon;
    ShowFix(0.0f, c.longitude, "090.0");
    EXPECT_EQ(shared.cursorX, c.x) << c.placeLon << " from " << c.longitude;
    EXPECT_EQ(shared.cursorY, 100) << c.placeLon << " from " << c.longitude;
  }
}

TEST_F(CompassShowFixTest, AtThePlaceThePointerStaysAfterTheFirstFix) {
  StartCompassView();
  ShowFix(50.0f, 10.0f, "     ");
  EXPECT_EQ(shared.firstFix, 0);
  EXPECT_EQ(shared.cursorX, 468);
  const std::uint32_t ticks = Ticks();
  ShowFix(50.0f, 10.0f, "     ");
  EXPECT_EQ(Ticks(), ticks) << "no blink";
  EXPECT_EQ(shared.mapWidthBytes, 1000);
  EXPECT_EQ(shared.mapLineCount, 1000);
}

}  // namespace
