#include "maps/map_geometry.h"

#include <cmath>
#include <cstdint>

#include "maps/picture_loader.h"
#include "pc/number_text.h"
#include "shell/shared_state.h"
#include "util/text_routines.h"

namespace {

// With the hot spot in cell (hotSpotColumn, hotSpotRow) of the 15-pixel
// pointer box, these reaches put the box's right edge on screen column 639 and
// its bottom edge on row 174 at the far limits.
constexpr int kPointerRightReach = 616;  // pixels
constexpr int kPointerLowerReach = 159;  // pixels
constexpr int kHalfWindowBytes = kMapWindowBytes / 2;


}  // namespace

void ClampMapWindow() {
  if (shared.mapWidthBytes > kMapWindowBytes) {
    shared.mapColumn = ClampToInt16(Clamp(shared.mapColumn, 1, shared.mapWidthBytes - kMapWindowBytes));
  } else {
    shared.mapColumn = 1;
  }
  if (shared.mapLineCount > kMapWindowRows) {
    shared.mapLineOffset = ClampToInt16(Clamp(shared.mapLineOffset, 0, shared.mapLineCount - kMapWindowRows - 1));
  } else {
    shared.mapLineOffset = 0;
  }
}

void ClampCursor() {
  const long long left = 8LL * shared.mapColumn + shared.hotSpotColumn - 8;
  const long long right = 8LL * shared.mapColumn + shared.hotSpotColumn + kPointerRightReach;
  const long long top = static_cast<long long>(shared.mapLineOffset) + shared.hotSpotRow;
  const long long bottom = top + kPointerLowerReach;
  long long x = shared.cursorX;
  long long y = shared.cursorY;
  x = x < left ? left : (x > right ? right : x);
  y = y < top ? top : (y > bottom ? bottom : y);
  shared.cursorX = ClampToInt16(x);
  shared.cursorY = ClampToInt16(y);
}

int MapByteOfPixel(int x) { return int(std::floor(x / 8.0)); }

void CentreMapWindow(int x, int y) {
  shared.mapColumn = ClampToInt16(static_cast<long long>(MapByteOfPixel(x)) - kHalfWindowBytes);
  shared.mapLineOffset = static_cast<std::int16_t>(pc::RoundToInt16(y - kHalfWindowRows));
  ClampMapWindow();
}

float DegreesEastOfReference(float longitude) {
  float east = longitude - shared.refLon;
  if (east > 180.0f) return east - 360.0f;
  if (east < -180.0f) return east + 360.0f;
  return east;
}

MapPoint MapPointFromLatLon(float latitude, float longitude) {
  // Single precision throughout, as the calibration values are held.
  const float dx = DegreesEastOfReference(longitude) * shared.pixelsPerDegreeLon;
  const float dy = (shared.refLat - latitude) * shared.pixelsPerDegreeLat;
  MapPoint point;
  point.x = shared.refX + pc::RoundToInt16(dx);
  point.y = shared.refY + pc::RoundToInt16(dy);
  return point;
}
