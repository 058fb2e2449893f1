#pragma once
#include <string>

// The moving-map display: one line after another from the data source is
// parsed, its outcome shown on the bottom rows, and each accepted position
// drawn as the pointer over the background the calling view prepared (a
// calibrated map, a compass rose or the coastlines), until Escape.

// Runs the display until a pass ends with Escape in lastKey. The caller has
// set displayMode, the reference point (refX, refY, refLon, refLat), the
// scales and noBlink = 0, and restores its own screen afterwards.
void StartGpsDisplay();

// What the display does before its first pass: the window for the view (the
// compass views draw their rose here), the first paint of the map window, and
// the block under the pointer saved at the reference point.
void PrepareGpsDisplay();

// One pass of the display: reads one line, shows what it gave, draws an
// accepted fix, then reads one key without waiting and handles it.
void RunDisplayPass();

// Draws one accepted position (degrees, north and east positive): moves the
// pointer, pages the map window when the position leaves it or a key asked
// for it, and in the compass views writes distance, bearing and the course
// arrow. courseText is the fix's 5-character course (blanks for none).
void ShowFix(float latitude, float longitude, const std::string& courseText);
