// The map window's limits and the mapping of positions to map pixels.
#include "maps/map_geometry.h"

#include <gtest/gtest.h>

#include "state/shared_state.h"
#include "support/program_state.h"

namespace {

class MapGeometryTest : public ::testing::Test {
 protected:
  MapGeometryTest() { testing_support::ResetProgramState(); }
  ~MapGeometryTest() override { testing_support::ResetProgramState(); }

  void Window(int widthBytes, int lines, int column, int offset) {
    shared.mapWidthBytes = std::int16_t(widthBytes);
    shared.mapLineCount = std::int16_t(lines);
    shared.mapColumn = std::int16_t(column);
    shared.mapLineOffset = std::int16_t(offset);
  }
  // Reference pixel and position, the same scale on both axes (pixels a degree).
  void Calibrate(int x, int y, float longitude, float latitude, float pixelsPerDegree) {
    shared.refX = std::int16_t(x);
    shared.refY = std::int16_t(y);
    shared.refLon = longitude;
    shared.refLat = latitude;
    shared.pixelsPerDegreeLon = pixelsPerDegree;
    shared.pixelsPerDegreeLat = pixelsPerDegree;
  }
};

TEST_F(MapGeometryTest, WindowStaysInsideThePicture) {
  struct Case {
    int widthBytes, lines, column, offset, wantColumn, wantOffset;
  };
  const Case cases[] = {
      // A picture the size of the window cannot scroll at all.
      {80, 175, 81, 175, 1, 0},
      {80, 175, -79, -175, 1, 0},
      {40, 100, 5, 5, 1, 0},
      // The limits are W - 80 and H - 176.
      {200, 400, 81, 175, 81, 175},
      {200, 400, 161, 350, 120, 224},
      {200, 400, 0, -1, 1, 0},
      {81, 176, 2, 1, 1, 0},
      {82, 177, 2, 1, 2, 1},
  };
  for (const Case& c : cases) {
    Window(c.widthBytes, c.lines, c.column, c.offset);
    ClampMapWindow();
    EXPECT_EQ(shared.mapColumn, c.wantColumn) << c.widthBytes << " " << c.column;
    EXPECT_EQ(shared.mapLineOffset, c.wantOffset) << c.lines << " " << c.offset;
  }
}

TEST_F(MapGeometryTest, PagingRightOnAWideMapStopsAtItsLimit) {
  Window(200, 175, 1, 0);
  int columns[3];
  for (int& column : columns) {
    shared.mapColumn = std::int16_t(shared.mapColumn + 80);
    ClampMapWindow();
    column = shared.mapColumn;
  }
  EXPECT_EQ(columns[0], 81);
  EXPECT_EQ(columns[1], 120);
  EXPECT_EQ(columns[2], 120);
}

TEST_F(MapGeometryTest, CentringPutsThePixelNearTheMiddle) {
  struct Case {
    int x, y, wantColumn, wantOffset;
  };
  const Case cases[] = {
      {1000, 500, 85, 412},  // 1000 / 8 - 40; 500 - 87.5 goes to the even 412
      {1000, 501, 85, 414},  // 413.5 goes to the even 414
      {1007, 499, 85, 412},  // 411.5 goes to 412
      {-1, 0, -41, -88},     // floor, not truncation
  };
  for (const Case& c : cases) {
    Window(32767, 32767, 0, 0);
    CentreMapWindow(c.x, c.y);
    // Clamping moves only what lies outside the picture.
    EXPECT_EQ(shared.mapColumn, c.wantColumn < 1 ? 1 : c.wantColumn) << c.x;
    EXPECT_EQ(shared.mapLineOffset, c.wantOffset < 0 ? 0 : c.wantOffset) << c.y;
  }
  Window(100, 300, 0, 0);
  CentreMapWindow(1000, 500);
  EXPECT_EQ(shared.mapColumn, 20);
  EXPECT_EQ(shared.mapLineOffset, 124);
}

TEST_F(MapGeometryTest, PositionsMapToTheNearestPixelWithHalvesToEven) {
  Calibrate(320, 88, 10.0f, 50.0f, 2.0f);
  struct Case {
    float latitude, longitude;
    int x, y;
  };
  const Case cases[] = {
      {50.0f, 10.25f, 320, 88},  // 0.5 goes to 0
      {50.0f, 10.75f, 322, 88},  // 1.5 goes to 2
      {50.0f, 9.75f, 320, 88},   // -0.5 goes to 0
      {50.0f, 9.25f, 318, 88},   // -1.5 goes to -2
      {49.75f, 10.0f, 320, 88},  // south is down: +0.5 goes to 0
      {49.25f, 10.0f, 320, 90},  // +1.5 goes to 2
      {51.0f, 11.0f, 322, 86},
  };
  for (const Case& c : cases) {
    const MapPoint point = MapPointFromLatLon(c.latitude, c.longitude);
    EXPECT_EQ(point.x, c.x) << c.longitude;
    EXPECT_EQ(point.y, c.y) << c.latitude;
  }
}

// On a map across the 180 degree meridian the longitudes of its two sides
// differ by almost 360 degrees; the offset from the reference goes the
// shorter way round. Exactly 180 degrees stays as it is.
TEST_F(MapGeometryTest, LongitudesGoTheShorterWayRoundToTheReference) {
  Calibrate(400, 100, 179.5f, 0.0f, 10.0f);
  shared.mapWidthBytes = 100;  // 800 pixels: 40 degrees either side of the reference
  struct Case {
    float longitude;
    int x;
  } cases[] = {{-179.5f, 410}, {179.0f, 395}, {-170.0f, 505}, {-0.5f, 400 - 1800}, {170.0f, 305}};
  for (const Case& c : cases) EXPECT_EQ(MapPointFromLatLon(0.0f, c.longitude).x, c.x) << c.longitude;
  shared.refLon = -179.5f;
  EXPECT_EQ(MapPointFromLatLon(0.0f, 179.5f).x, 390);
  EXPECT_EQ(MapPointFromLatLon(0.0f, 0.5f).x, 400 + 1800);
}

// A map of the whole world from 180 degrees west: a longitude 350 degrees east
// of the reference lies on the picture, and no turn may take it off.
TEST_F(MapGeometryTest, AWholeWorldMapKeepsItsPlainDifferences) {
  Calibrate(0, 90, -180.0f, 0.0f, 2.0f);
  shared.mapWidthBytes = 90;  // 720 pixels, 360 degrees
  struct Case {
    float longitude;
    int x;
  } cases[] = {{-180.0f, 0}, {-10.0f, 340}, {0.0f, 360}, {170.0f, 700}, {179.5f, 719}};
  for (const Case& c : cases) EXPECT_EQ(MapPointFromLatLon(0.0f, c.longitude).x, c.x) << c.longitude;
}

TEST_F(MapGeometryTest, CursorKeepsTheWholePointerOnTheWindow) {
  Window(200, 400, 11, 30);
  struct Case {
    int hotColumn, hotRow, x, y, wantX, wantY;
  };
  const Case cases[] = {
      // Hot spot (1, 1): the box spans x..x+14, screen x = X - 80 at column 11.
      {1, 1, 0, 0, 81, 31},
      {1, 1, 10000, 10000, 705, 190},
      {8, 8, 0, 0, 88, 38},
      {8, 8, 10000, 10000, 712, 197},
      {8, 8, 400, 100, 400, 100},
  };
  for (const Case& c : cases) {
    shared.hotSpotColumn = std::int16_t(c.hotColumn);
    shared.hotSpotRow = std::int16_t(c.hotRow);
    shared.cursorX = std::int16_t(c.x);
    shared.cursorY = std::int16_t(c.y);
    ClampCursor();
    EXPECT_EQ(shared.cursorX, c.wantX);
    EXPECT_EQ(shared.cursorY, c.wantY);
    // The box's screen columns and rows.
    const int left = shared.cursorX - 8 * shared.mapColumn + 8 - c.hotColumn + 1;
    const int top = shared.cursorY - shared.mapLineOffset - c.hotRow + 1;
    EXPECT_GE(left, 1);
    EXPECT_LE(left + 14, 639);
    EXPECT_GE(top, 1);
    EXPECT_LE(top + 14, 174);
  }
}

TEST_F(MapGeometryTest, PointerLeavesTheWindowOnlyPastItsPagingBox) {
  Window(200, 400, 11, 30);
  struct Case {
    int hotColumn, hotRow, x, y;
    bool outside;
  };
  const Case cases[] = {
      // Hot spot (1, 1): the box runs from x 89 to 706 and from y 31 to 191.
      {1, 1, 89, 31, false},
      {1, 1, 706, 191, false},
      {1, 1, 88, 100, true},
      {1, 1, 707, 100, true},
      {1, 1, 400, 30, true},
      {1, 1, 400, 192, true},
      // The box moves with the hot spot.
      {8, 8, 96, 38, false},
      {8, 8, 95, 100, true},
      {8, 8, 713, 198, false},
      {8, 8, 714, 100, true},
      {8, 8, 400, 199, true},
      {8, 8, 400, 37, true},
  };
  for (const Case& c : cases) {
    shared.hotSpotColumn = std::int16_t(c.hotColumn);
    shared.hotSpotRow = std::int16_t(c.hotRow);
    shared.cursorX = std::int16_t(c.x);
    shared.cursorY = std::int16_t(c.y);
    EXPECT_EQ(PointerOutsideWindow(), c.outside) << c.hotColumn << ": " << c.x << ", " << c.y;
  }
}

TEST_F(MapGeometryTest, PlacementsPutThePixelWhereTheKeyAsksAndClamp) {
  enum Placement { kBottom, kTop, kRight, kLeft };
  struct Case {
    Placement placement;
    int at;  // the map pixel row or column placed
    int wantColumn, wantOffset;
  };
  const Case cases[] = {
      {kBottom, 330, 50, 171},  // 330 - 159
      {kBottom, 159, 50, 0},
      {kBottom, 158, 50, 0},    // held at the top line
      {kBottom, 1000, 50, 424},  // held at H - 176
      {kTop, 330, 50, 314},     // 330 - 16
      {kTop, 15, 50, 0},
      {kTop, 441, 50, 424},
      {kRight, 900, 37, 100},   // floor(900 / 8) - 75
      {kRight, 907, 38, 100},
      {kRight, 500, 1, 100},    // -13, held at the first column
      {kLeft, 900, 110, 100},   // floor(900 / 8) - 2
      {kLeft, 1000, 120, 100},  // held at W - 80
      {kLeft, 23, 1, 100},
      {kLeft, -9, 1, 100},      // left of the map
  };
  for (const Case& c : cases) {
    Window(200, 600, 50, 100);
    switch (c.placement) {
      case kBottom: PlaceRowAtBottom(c.at); break;
      case kTop: PlaceRowAtTop(c.at); break;
      case kRight: PlaceColumnAtRight(c.at); break;
      case kLeft: PlaceColumnAtLeft(c.at); break;
    }
    EXPECT_EQ(shared.mapColumn, c.wantColumn) << int(c.placement) << " " << c.at;
    EXPECT_EQ(shared.mapLineOffset, c.wantOffset) << int(c.placement) << " " << c.at;
  }
}

TEST_F(MapGeometryTest, OffsetsAreHeldToThePictureEachWay) {
  Window(100, 300, 1, 0);  // 800 pixels across, 300 down
  struct Case {
    float x, y, wantX, wantY;
  };
  const Case cases[] = {
      {799.5f, -299.5f, 799.5f, -299.5f},
      {800.0f, 300.0f, 800.0f, 300.0f},  // the limit itself is kept
      {800.5f, -300.5f, 800.0f, -300.0f},
      {-1.0e9f, 1.0e9f, -800.0f, 300.0f},
  };
  for (const Case& c : cases) {
    const MapOffset held = HeldToPicture(MapOffset{c.x, c.y});
    EXPECT_EQ(held.x, c.wantX) << c.x;
    EXPECT_EQ(held.y, c.wantY) << c.y;
  }
  // A picture without size holds every position on the reference point.
  Window(0, 0, 1, 0);
  const MapOffset held = HeldToPicture(MapOffset{12.0f, -7.0f});
  EXPECT_EQ(held.x, 0.0f);
  EXPECT_EQ(held.y, 0.0f);
}

TEST_F(MapGeometryTest, OffsetsRoundHalvesToEvenAndSaturateAtSixteenBits) {
  struct Case {
    float x, y;
    int wantX, wantY;
  };
  const Case cases[] = {
      {0.5f, -0.5f, 0, 0},
      {1.5f, -2.5f, 2, -2},
      {2.4999f, -3.5f, 2, -4},
      {32766.5f, -32767.5f, 32766, -32768},
      {40000.0f, -40000.0f, 32767, -32768},  // the 16-bit range is not symmetric
      {32768.0f, -32768.0f, 32767, -32768},
  };
  for (const Case& c : cases) {
    const MapPoint point = RoundedOffset(MapOffset{c.x, c.y});
    EXPECT_EQ(point.x, c.wantX) << c.x;
    EXPECT_EQ(point.y, c.wantY) << c.y;
  }
}

}  // namespace
