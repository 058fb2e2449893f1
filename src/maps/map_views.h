#pragma once

// The menu actions on the selected map.

// Menu 2A: shows the map and lets the user page through it with L R U D
// (a window) and l r u d or the cursor keys (a fifth of one); Escape leaves.
void ViewMap();

// Menu 3A: the user points at two reference points on the map and types
// their latitude and longitude; the calibration file is then written.
void CalibrateMap();

// Menu 2B: reads the map's calibration file and runs the moving-map display
// over the map.
void StartMapDisplay();
