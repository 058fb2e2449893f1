#pragma once

// Menu 2B: reads the selected map's calibration file and runs the moving-map
// display over the map until Escape.
void StartMapDisplay();
