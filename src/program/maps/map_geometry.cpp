#include "maps/map_geometry.h"

#include <cmath>
#include <cstdint>

#include "maps/picture_loader.h"
#include "pc/language/number_text.h"
#include "state/shared_state.h"
#include "util/text_routines.h"

namespace {

// With the hot spot in cell (hotSpotColumn, hotSpotRow) of the 15-pixel
// pointer box, these reaches from 8 * mapColumn + hotSpotColumn and from
// mapLineOffset + hotSpotRow put the box's left edge on screen column 1, its
// right edge on column 639 and its bottom edge on row 174 at the far limits.
constexpr int kPointerLeftReach = -8;    // pixels
constexpr int kPointerRightReach = 616;  // pixels
constexpr int kPointerLowerReach = 159;  // pixels

// The box the pointer moves in without paging, from the same corner: one map
// byte less at the left than the clamp allows, a pixel more at the right and
// at the bottom.
constexpr int kPagingRightReach = 617;  // pixels
constexpr int kPagingLowerReach = 160;  // pixels

constexpr int kHalfWindowBytes = kMapWindowBytes / 2;

// Where the paging keys put the position in the window.
constexpr int kBottomPlacementRow = 159;  // pixel rows below the window's top
constexpr int kTopPlacementRow = 16;      // pixel rows below the window's top
constexpr int kRightPlacementByte = 75;   // map bytes right of the window's left edge
constexpr int kLeftPlacementByte = 2;     // map bytes right of the window's left edge

// The pointer's corner the reaches count from: map pixel column and row.
long long PointerBoxLeft() { return 8LL * shared.mapColumn + shared.hotSpotColumn; }
long long PointerBoxTop() { return static_cast<long long>(shared.mapLineOffset) + shared.hotSpotRow; }

float Sign(float value) { return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f); }

float HeldTo(float value, float limit) { return std::fabs(value) > limit ? limit * Sign(value) : value; }

// The calibration values of the map shown, without its title.
CalibrationValues ShownCalibration() {
  CalibrationValues map;
  map.refX = shared.refX;
  map.refY = shared.refY;
  map.refLon = shared.refLon;
  map.refLat = shared.refLat;
  map.pixelsPerDegreeLon = shared.pixelsPerDegreeLon;
  map.pixelsPerDegreeLat = shared.pixelsPerDegreeLat;
  return map;
}

}  // namespace

void TakeCalibration(const CalibrationValues& values) {
  shared.refX = static_cast<std::int16_t>(values.refX);
  shared.refY = static_cast<std::int16_t>(values.refY);
  shared.refLon = values.refLon;
  shared.refLat = values.refLat;
  shared.pixelsPerDegreeLon = values.pixelsPerDegreeLon;
  shared.pixelsPerDegreeLat = values.pixelsPerDegreeLat;
}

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
  const long long left = PointerBoxLeft() + kPointerLeftReach;
  const long long right = PointerBoxLeft() + kPointerRightReach;
  const long long top = PointerBoxTop();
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

float DegreesEastOf(const CalibrationValues& map, int widthPixels, float longitude) {
  const float east = longitude - map.refLon;
  const float width = float(widthPixels);
  auto onPicture = [&](float degrees) {
    const float x = float(map.refX) + degrees * map.pixelsPerDegreeLon;
    return x >= 0.0f && x < width;
  };
  if (onPicture(east)) return east;
  for (float turn : {-360.0f, 360.0f}) {
    if (onPicture(east + turn)) return east + turn;
  }
  return east;
}

float DegreesEastOfReference(float longitude) {
  return DegreesEastOf(ShownCalibration(), 8 * shared.mapWidthBytes, longitude);
}

float ShorterDegreesEast(float longitude) {
  float east = longitude - shared.refLon;
  if (east > 180.0f) {
    east -= 360.0f;
  } else if (east < -180.0f) {
    east += 360.0f;
  }
  return east;
}

bool PointerOutsideWindow() {
  const long long left = PointerBoxLeft();
  const long long top = PointerBoxTop();
  return shared.cursorX < left || shared.cursorX > left + kPagingRightReach || shared.cursorY < top ||
         shared.cursorY > top + kPagingLowerReach;
}

void PlaceRowAtBottom(int y) {
  shared.mapLineOffset = ClampToInt16(static_cast<long long>(y) - kBottomPlacementRow);
  ClampMapWindow();
}

void PlaceRowAtTop(int y) {
  shared.mapLineOffset = ClampToInt16(static_cast<long long>(y) - kTopPlacementRow);
  ClampMapWindow();
}

void PlaceColumnAtRight(int x) {
  shared.mapColumn = ClampToInt16(static_cast<long long>(MapByteOfPixel(x)) - kRightPlacementByte);
  ClampMapWindow();
}

void PlaceColumnAtLeft(int x) {
  shared.mapColumn = ClampToInt16(static_cast<long long>(MapByteOfPixel(x)) - kLeftPlacementByte);
  ClampMapWindow();
}

MapOffset OffsetFromReference(float latitude, float longitude) {
  MapOffset offset;
  // A calibrated map reaches across the 180 degree meridian as far as its
  // picture does; the other views look the shorter way round from their
  // reference.
  const float east = shared.displayMode == kMapView ? DegreesEastOfReference(longitude) : ShorterDegreesEast(longitude);
  offset.x = east * shared.pixelsPerDegreeLon;
  offset.y = (shared.refLat - latitude) * shared.pixelsPerDegreeLat;
  return offset;
}

MapOffset HeldToPicture(MapOffset offset) {
  offset.x = HeldTo(offset.x, 8.0f * float(shared.mapWidthBytes));
  offset.y = HeldTo(offset.y, float(shared.mapLineCount));
  return offset;
}

MapPoint RoundedOffset(MapOffset offset) {
  MapPoint point;
  point.x = pc::RoundToInt16(offset.x);
  point.y = pc::RoundToInt16(offset.y);
  return point;
}

MapPoint MapPointFromLatLon(float latitude, float longitude) {
  const MapPoint step = RoundedOffset(OffsetFromReference(latitude, longitude));
  MapPoint point;
  point.x = shared.refX + step.x;
  point.y = shared.refY + step.y;
  return point;
}

MapPoint MapPointOn(const CalibrationValues& map, int widthPixels, float latitude, float longitude) {
  MapOffset offset;
  offset.x = DegreesEastOf(map, widthPixels, longitude) * map.pixelsPerDegreeLon;
  offset.y = (map.refLat - latitude) * map.pixelsPerDegreeLat;
  const MapPoint step = RoundedOffset(offset);
  MapPoint point;
  point.x = map.refX + step.x;
  point.y = map.refY + step.y;
  return point;
}

bool PictureHolds(MapPoint point, int widthPixels, int lines) {
  return point.x >= 0 && point.x < widthPixels && point.y >= 0 && point.y < lines;
}
