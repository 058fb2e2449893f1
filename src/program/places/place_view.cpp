/*
 * Shows the selected city's record and then the selected airport's, each together with a compass
 * display that takes the place as its reference position. Both records come from the shared state,
 * and one with an empty name or location is passed over. RunCompassView hands the place over
 * through shared fields, which must be set before StartGpsDisplay; the airport's turn comes once
 * that call has returned.
 */
#include "places/place_view.h"

#include "display/compass_view.h"
#include "display/gps_display.h"
#include "maps/pointer_shapes.h"
#include "pc/bios/screen.h"
#include "places/place_record_lines.h"
#include "screen/screen_routines.h"
#include "state/shared_state.h"

namespace {

void SetPointerShape(int shapeNumber) {
  BuildPointerShape(shared.hotSpotColumn, shared.hotSpotRow, shared.pointerBitmap, shapeNumber);
}

// Runs the compass view around the place whose record is on the screen; the
// user's pointer and trace setting are put back afterwards.
void RunCompassView(float latitude, float longitude, int distanceRow, int symbolShape) {
  // refLon, refLat, distanceRow and noBlink are not put back here; only the trace setting and the
  // pointer bitmap are.
  shared.refLon = longitude;
  shared.refLat = latitude;
  shared.distanceRow = std::int16_t(distanceRow);
  WritePlaceDistanceLines(0.0, 0.0f);
  // The trace belongs to maps; it would only smear the compass.
  const std::int16_t keptTrace = shared.traceShown;
  shared.traceShown = 0;
  // The symbol is built into the bitmap alone. shared.pointerShape is not assigned here, so the
  // call after the display can rebuild the user's shape from it.
  SetPointerShape(symbolShape);
  shared.noBlink = 0;
  StartGpsDisplay();
  SetPointerShape(shared.pointerShape);
  shared.traceShown = keptTrace;
}

void ShowCityRecord() {
  const int top = shared.menuTop;
  pc::WriteText(top, 1, "NAME......: " + shared.city.name);
  pc::WriteText(top + 1, 1, LatitudeLine(shared.city.latitude));
  pc::WriteText(top + 2, 1, LongitudeLine(shared.city.longitude));
  pc::WriteText(top + 3, 1, AltitudeLine(shared.city.altitude));
}

void ShowAirportRecord() {
  const int top = shared.menuTop;
  pc::WriteText(top, 1, "ID........: " + shared.airport.id);
  pc::WriteText(top + 1, 1, "LOCATION..: " + shared.airport.location);
  pc::WriteText(top + 2, 1, LatitudeLine(shared.airport.latitude));
  pc::WriteText(top + 3, 1, LongitudeLine(shared.airport.longitude));
  pc::WriteText(top + 4, 1, AltitudeLine(shared.airport.altitude));
  pc::WriteText(top + 5, 1, "VARIATION.: " + shared.airport.variation);
  pc::WriteText(top + 6, 1, "RUNWAYS...: " + shared.airport.runways);
  pc::WriteText(top + 7, 1, "APPROACHES: " + shared.airport.approaches);
}

}  // namespace

void ShowPlaceView() {
  if (shared.city.name.empty() && shared.airport.location.empty()) {
    ShowStatusMessage("NO CITY/AIRPORT SELECTED");
  }
  pc::SetScreenMode(pc::ScreenMode::Graphics640x200);
  pc::ClearScreen();
  if (!shared.city.name.empty()) {
    shared.displayMode = kCityView;
    ShowTitleLines();
    ShowCityRecord();
    // The city record ends at menuTop + 3, so + 5 leaves one blank row above the distance.
    RunCompassView(shared.city.latitude, shared.city.longitude, shared.menuTop + 5, kCitySymbolShape);
    pc::ClearScreen();
  }
  if (!shared.airport.location.empty()) {
    shared.displayMode = kAirportView;
    ShowTitleLines();
    ShowAirportRecord();
    // The eight rows of the airport record end at menuTop + 7, hence + 9 here.
    RunCompassView(shared.airport.latitude, shared.airport.longitude, shared.menuTop + 9, kAirportSymbolShape);
  }
  shared.redrawMenu = -1;
}
