#pragma once

#include "maps/map_catalogue.h"

// With the start-up switch "/A" the map view follows a journey over several
// maps: when an accepted fix lies off the picture shown, the display goes on
// over the calibrated map of drive C: that holds the position in the most
// detail, with the same pointer, trace setting and grid, and names it on
// row 24. Without the switch, or when no map holds the position, the display
// stays on its map and the pointer at its edge.

// At the start of a run of the map view: catalogues the folder's maps when the
// switch is on, empties the catalogue otherwise.
void CatalogueMapsForRun();

// The catalogue of the run, as CatalogueMapsForRun made it and map changes
// have left it (a map whose lines the index refused is moved to its skipped).
const MapCatalogue& RunMapCatalogue();

// Called by ShowFix in the map view before the position is drawn: changes to
// the best map that holds the position when the map shown does not, indexes
// it, centres the window on the position, paints it and leaves the pointer
// there, as the first fix of a run would find it; row 24 then names the map
// until the window moves. True when the map changed.
bool ChangeMapForPosition(float latitude, float longitude);
