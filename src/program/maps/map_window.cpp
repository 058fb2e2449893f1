#include "maps/map_window.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "maps/map_geometry.h"
#include "maps/picture_loader.h"
#include "pc/language/angles.h"
#include "pc/language/cga_drawing.h"
#include "pc/machine.h"
#include "pc/language/number_text.h"
#include "pc/bios/screen.h"
#include "state/display_units.h"
#include "state/shared_state.h"
#include "util/output_template.h"
#include "util/text_routines.h"

namespace {

constexpr int kTitleRow = 23;
constexpr int kTextColumns = 80;
constexpr std::size_t kLongestTitle = 40;  // characters; the grid size takes the right half
constexpr int kGridTextEnd = 57;           // column of the template's start for a unit name of length 0
constexpr float kMinutesPerDegree = 60.0f;
constexpr float kWidestSpacing = 60.0f;    // pixels between horizontal lines, at most
constexpr float kNarrowestSpacing = 30.0f;  // and at least
constexpr int kLowestGridRow = kMapWindowRows;  // pixels: the row just below the window
constexpr int kRightmostGridColumn = pc::kScreenWidth;  // pixels

// Nautical miles in one display unit; a mode out of range counts as nautical.
float NauticalMilesPerUnit(int unitsMode) {
  return unitsMode >= 1 && unitsMode <= kUnitsModeCount ? UnitsOfMode(unitsMode).gridNauticalMiles : 1.0f;
}

// A spacing the halving and doubling can bring into 30..60 pixels: zero, a
// negative scale or an infinity would have them run for ever.
bool CanScale(float spacing) { return std::isfinite(spacing) && spacing > 0.0f; }

void WriteTitle() {
  pc::WriteText(kTitleRow, 1, std::string(kTextColumns, ' '));
  if (shared.mapTitle.size() > kLongestTitle) shared.mapTitle.resize(kLongestTitle);
  pc::WriteText(kTitleRow, 1, shared.mapTitle);
  pc::WriteText(kTitleRow + 1, 1, std::string(kTextColumns, ' '));
}

// Lines from 0 on, step pixels apart, up to and including the limit; none for
// a step below one pixel.
template <typename DrawOne>
void DrawEvery(int step, int limit, DrawOne drawOne) {
  if (step < 1) return;
  for (int at = 0; at <= limit; at += step) drawOne(at);
}

// The latitude (degrees) of the window's middle pixel row by the calibration;
// the reference latitude when the rows have no scale to tell it by, or a scale
// so small that it puts the row beyond a pole.
double MiddleLatitude() {
  constexpr double kPole = 90.0;  // degrees
  const double middleRow = shared.mapLineOffset + kHalfWindowRows;  // map pixels
  const double latitude = shared.refLat + (shared.refY - middleRow) / shared.pixelsPerDegreeLat;
  return std::fabs(latitude) <= kPole ? latitude : shared.refLat;
}

void DrawGrid() {
  // A minute of longitude is a nautical mile only on the equator: away from it
  // the meridians close in by the cosine of the latitude, so the columns of a
  // stated size lie that much more pixels apart.
  const double shrink = std::cos(MiddleLatitude() * pc::kRadiansPerDegree);
  float gx = float(shared.pixelsPerDegreeLon / kMinutesPerDegree / shrink);
  float gy = shared.pixelsPerDegreeLat / kMinutesPerDegree;
  const float factor = NauticalMilesPerUnit(shared.unitsMode);
  gx *= factor;
  gy *= factor;
  // The size is chosen by the lines down the map; with no usable scale that
  // way (two reference points on one pixel row) the lines across choose it,
  // and with neither there is no grid.
  const bool rowsUsable = CanScale(gy);
  float& guide = rowsUsable ? gy : gx;
  if (!CanScale(guide)) return;
  float& other = rowsUsable ? gx : gy;
  float size = 1.0f;
  while (guide > kWidestSpacing) {
    size /= 2.0f;
    guide /= 2.0f;
    other /= 2.0f;
  }
  while (guide < kNarrowestSpacing) {
    size *= 2.0f;
    guide *= 2.0f;
    other *= 2.0f;
  }
  const int column = kGridTextEnd - StringLength(shared.distanceUnitName);
  pc::WriteText(kTitleRow, column, FillTemplate("(GRID SIZE: #####.### &)", {size, shared.distanceUnitName}));

  pc::Cga& cga = pc::Current().cga();
  const int colour = shared.pointerDrawColour;
  if (rowsUsable) {
    DrawEvery(pc::RoundToInt16(gy), kLowestGridRow,
              [&](int y) { pc::DrawLine(cga, 0, y, pc::kScreenWidth - 1, y, colour); });
  }
  if (CanScale(gx)) {
    DrawEvery(pc::RoundToInt16(gx), kRightmostGridColumn,
              [&](int x) { pc::DrawLine(cga, x, 0, x, kLowestGridRow, colour); });
  }
}

}  // namespace

void RefreshMapWindow() {
  if (shared.displayMode != kMapView) return;
  if (shared.mapColumn == shared.shownMapColumn && shared.mapLineOffset == shared.shownMapLineOffset) return;
  shared.shownMapColumn = shared.mapColumn;
  shared.shownMapLineOffset = shared.mapLineOffset;
  LoadMapWindow(shared.mapFileName, shared.mapLineIndex, shared.mapColumn, shared.mapLineOffset, shared.mapInverted);
  WriteTitle();
  if (shared.gridShown != 0) DrawGrid();
}
