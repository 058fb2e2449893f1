#pragma once

// The pointer sprite that marks the position over a map, a coastline map or a
// compass view. It works on the pointer fields of the shared state and draws on
// the graphics screen. One move of the pointer is RestorePointerBackground at
// the old place, the new cursorX/cursorY, SavePointerBackground at the new
// place, then DrawAndBlinkPointer.

// Plots the cells "0" of pointerBitmap in pointerDrawColour with the hot spot
// on (pointerScreenX, pointerScreenY); "1" cells leave the screen as it is and
// "9" ends its row. Whatever falls off the screen is left out.
void DrawPointerShape();

// Moves the hot spot to the screen pixel of the map position (cursorX,
// cursorY) in the window (mapColumn, mapLineOffset), and keeps the 15x15 block
// the pointer is about to cover in pointerSaveBuffer.
void SavePointerBackground();

// Puts the saved block back, then, with traceShown, draws the trace mark: a
// circle of traceRadius pixels across in pointerColour about the hot spot. The
// mark is drawn after the restore, so it stays as the trace of the trip.
void RestorePointerBackground();

// Draws the pointer in its colour (always lit in the compass views) and, unless
// noBlink is set, blinks it: the other colour, then its own again, with a pause
// of 8 clock ticks before each change (a quarter of replayDelay while a log is
// replayed, so the replay's pace stays with the user's setting).
void DrawAndBlinkPointer();
