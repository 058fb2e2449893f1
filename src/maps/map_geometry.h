#pragma once

#include "maps/picture_format.h"

// The map window and the mapping from latitude and longitude to map pixels.
// Map pixels count from 0 at the picture's top left, x east, y south; the map
// pixel (X, Y) shows on the screen at x = X - 8 * (mapColumn - 1),
// y = Y - mapLineOffset.

// The window's middle row: where centring puts a position.
inline constexpr double kHalfWindowRows = kMapWindowRows / 2.0;  // pixel rows

// Keeps mapColumn in 1..W-80 and mapLineOffset in 0..H-176 (1 and 0 when the
// picture is no larger than the window): the last byte column and the last
// line of a large picture never come into view.
void ClampMapWindow();

// Keeps cursorX and cursorY where the whole 15 by 15 pointer box (placed by the
// hot spot) lies inside screen columns 1 to 639 and rows 1 to 174.
void ClampCursor();

// The map byte (from 0) that holds map pixel column x: floor(x / 8), rounded
// down also for a pixel left of the map.
int MapByteOfPixel(int x);

// Places the window so that the map pixel (x, y) lies near its middle, then
// clamps it.
void CentreMapWindow(int x, int y);

// A map pixel.
struct MapPoint {
  int x = 0;
  int y = 0;
};

// How many degrees a longitude lies east of the calibration's refLon (west
// negative), taken the shorter way round the earth: a map across the 180
// degree meridian has positions on both sides of it (179 and -179 lie 2
// degrees apart). A difference of exactly 180 stays as it is.
float DegreesEastOfReference(float longitude);

// The map pixel of a position (degrees, north and east positive) from the
// calibration values refX, refY, refLon, refLat, pixelsPerDegreeLon/Lat, each
// offset taken to the nearest integer with halves to the even neighbour.
MapPoint MapPointFromLatLon(float latitude, float longitude);
