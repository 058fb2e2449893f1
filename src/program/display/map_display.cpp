#include "display/map_display.h"

#include "display/gps_display.h"
#include "maps/map_views.h"
#include "state/shared_state.h"

void StartMapDisplay() {
  if (SetUpMapDisplay()) StartGpsDisplay();
  shared.redrawMenu = -1;
}
