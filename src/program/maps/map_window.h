#pragma once

// Repaints the map window of the moving-map display (in the map view) when it
// differs from the window shown (shownMapColumn, shownMapLineOffset; -1 forces
// it), then writes the map title on row 23 and, with gridShown, draws the
// distance grid: lines a power of two times one distance unit apart, 30 to 60
// pixels down, with its size at the right of row 23; the columns span the same
// distance at the latitude of the window's middle row.
void RefreshMapWindow();
