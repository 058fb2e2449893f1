#pragma once

// The menu actions on the selected map.

// Menu 2A: shows the map and lets the user page through it with L R U D
// (a window) and l r u d or the cursor keys (a fifth of one); Escape leaves.
void ViewMap();

// Menu 3A: the user points at two reference points on the map and types
// their latitude and longitude; the calibration file is then written.
void CalibrateMap();

// Menu 2B up to the display: marks its entry, reads the selected map's size
// and calibration file (a message when there is no map, or the file is
// missing or damaged), clears the graphics screen and sets the map view.
// True when the moving-map display may start.
bool SetUpMapDisplay();
