// The map window's limits and the mapping of positions to map pixels.
#include "maps/map_geometry.h"

#include <gtest/gtest.h>

#include "shell/shared_state.h"

namespace {

class MapGeometryTest : public ::testing::Test {
 protected:
  MapGeometryTest() { shared = SharedState{}; }
  ~MapGeometryTest() override { shared = SharedState{}; }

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
  struct Case {
    float longitude;
    int x;
  } cases[] = {{-179.5f, 410}, {179.0f, 395}, {-170.0f, 505}, {-0.5f, 400 - 1800}, {170.0f, 305}};
  for (const Case& c : cases) EXPECT_EQ(MapPointFromLatLon(0.0f, c.longitude).x, c.x) << c.longitude;
  shared.refLon = -179.5f;
  EXPECT_EQ(MapPointFromLatLon(0.0f, 179.5f).x, 390);
  EXPECT_EQ(MapPointFromLatLon(0.0f, 0.5f).x, 400 + 1800);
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

}  // namespace
