#include "display/compass_view.h"

#include <cmath>
#include <cstdint>

#include "geo/distbear.h"
#include "maps/map_geometry.h"
#include "pc/language/angles.h"
#include "pc/language/graphics_statements.h"
#include "pc/language/number_text.h"
#include "pc/bios/screen.h"
#include "state/shared_state.h"
#include "util/output_template.h"

namespace {

constexpr int kRoseX = 468;  // pixel of the rose's centre, the text cell at row 13, column 59
constexpr int kRoseY = 100;
constexpr int kRingInner = 90;   // horizontal radii of the ring, pixels
constexpr int kRingOuter = 110;
constexpr int kCutStep = 10;     // degrees between the ring's cuts
// The offset of the place's symbol always lies on the ellipse of this
// horizontal radius, outside the ring.
constexpr double kSymbolRadius = 150.0;  // pixels
constexpr int kArrowScale = 40;          // 10 pixels a unit

}  // namespace

void DrawCompassRose() {
  pc::Graphics& graphics = pc::CurrentGraphics();
  double aspect = shared.pixelAspect;
  for (int r = kRingInner; r <= kRingOuter; ++r) graphics.Circle(kRoseX, kRoseY, r, 1, aspect);
  // Each cut is an arc of no length at its angle, asked for with its radius line.
  for (int a = kCutStep; a <= 360; a += kCutStep) {
    pc::ArcSpan cut;
    cut.whole = false;
    cut.start = cut.end = a * pc::kRadiansPerDegree;
    cut.startRadius = cut.endRadius = true;
    graphics.Circle(kRoseX, kRoseY, kRingOuter, 0, aspect, cut);
  }
  pc::WriteText(13, 44, "W");
  pc::WriteText(13, 74, "E");
  pc::WriteText(6, 59, "N");
  pc::WriteText(20, 59, "S");
  shared.refX = kRoseX;
  shared.refY = kRoseY;
}

void WritePlaceDistanceLines(double distance, float bearing) {
  pc::WriteText(shared.distanceRow, 1,
                FillTemplate("DISTANCE..:   #####.## &", {distance * shared.distanceFactor, shared.distanceUnitName}));
  pc::WriteText(shared.distanceRow + 1, 1, FillTemplate("BEARING...:     ###.## DEGREES E OF N", {bearing}));
}

void ShowPlaceDistance(float latitude, float longitude) {
  double distance = 0.0;  // kilometres
  float bearing = 0.0f;   // degrees east of north, -1 when undefined
  std::int16_t status = 0;
  DistBear(latitude, longitude, shared.refLat, shared.refLon, distance, bearing, status);
  WritePlaceDistanceLines(distance, bearing);
  // Latitude and longitude differences are taken as plane coordinates; only
  // the direction counts, the length is fixed.
  // The shorter way round, as the bearing takes it: a place just across the
  // 180 degree meridian lies beside the position, not behind it.
  float ex = ShorterDegreesEast(longitude);
  float ey = shared.refLat - latitude;
  double r = std::sqrt(double(ex) * double(ex) + double(ey) * double(ey));
  double scale = r > 0.0 ? kSymbolRadius / r : 0.0;
  shared.pixelsPerDegreeLon = pc::ToSingle(scale);
  shared.pixelsPerDegreeLat = pc::ToSingle(scale * shared.pixelAspect);
}

void DrawCourseArrow(const std::string& courseText) {
  pc::Graphics& graphics = pc::CurrentGraphics();
  pc::TurtleState& turtle = graphics.turtle();
  turtle.scale = kArrowScale;
  turtle.aspect = shared.pixelAspect;
  // The erasing shape runs at the angle the last arrow was drawn with.
  graphics.PSet(kRoseX, kRoseY, 0);
  graphics.Draw(shared.arrowShapeErase);
  if (courseText != "     ") {
    // Clockwise from north by the course; a course beyond a full turn (only
    // from a broken receiver) keeps its direction.
    int angle = -pc::RoundToInt16(pc::NumericValue(courseText));
    if (angle < -360 || angle > 360) angle %= 360;
    turtle.angle = angle;
    graphics.PSet(kRoseX, kRoseY, 0);
    graphics.Draw(shared.arrowShapeDraw);
  }
  turtle.scale = kArrowScale;
}
