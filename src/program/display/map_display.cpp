/*
 * Runs the map view only if its set-up succeeds, and requests a menu redraw either way.
 */
#include "display/map_display.h"

#include "display/gps_display.h"
#include "display/map_change.h"
#include "maps/map_views.h"
#include "state/shared_state.h"

void StartMapDisplay() {
  if (SetUpMapDisplay()) {
    CatalogueMapsForRun();
    StartGpsDisplay();
  }
  shared.redrawMenu = -1;
}
