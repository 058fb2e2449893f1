#pragma once
#include <string>

// The single keys that steer the moving-map display while it runs.

// Acts on one key read at the end of a display pass (empty when none was
// pressed): window placement for the next fix, inversion, grid, pointer
// colour, notes, TRIPMATE start, replay pace, halt, sentence type, help.
// Escape is not handled here: the display ends on it before its next pass.
// The blank of a replayed note halts as the space bar does, but an Escape that
// ends that halt becomes lastKey and so ends the display after this pass.
void HandleDisplayKey(const std::string& key);

// The help screen of the display keys; waits for a key, then leaves the screen
// empty and asks the next fix to repaint the map window.
void ShowDisplayHelp();

// The space bar: waits until any key is pressed and uses that key up; gives
// that key.
std::string HaltDisplay();
