#pragma once

#include "maps/calibration_file.h"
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

// Whether the pointer (cursorX, cursorY) lies outside the box it may move in
// without the window paging: map pixel columns 8 * mapColumn + hotSpotColumn
// to 617 pixels right of it, rows mapLineOffset + hotSpotRow to 160 below it.
bool PointerOutsideWindow();

// The placements of the window that the display's paging keys ask for; each
// clamps the window afterwards. Centring (C) puts the map pixel (x, y) near
// the window's middle.
void CentreMapWindow(int x, int y);
// D: map pixel row y shows on window row 159.
void PlaceRowAtBottom(int y);
// U: map pixel row y shows on window row 16.
void PlaceRowAtTop(int y);
// R: the map byte of pixel column x shows in the window's byte column 75
// (counted from 0).
void PlaceColumnAtRight(int x);
// L: the map byte of pixel column x shows in the window's byte column 2.
void PlaceColumnAtLeft(int x);

// A map pixel.
struct MapPoint {
  int x = 0;
  int y = 0;
};

// Makes the six numbers of a calibration (not its title) the ones positions
// are placed by on the map shown, as 2B takes a map's calibration file.
void TakeCalibration(const CalibrationValues& values);

// How many degrees a longitude lies east of the calibration's refLon (west
// negative). A map across the 180 degree meridian has positions on both sides
// of it: a longitude is taken a whole turn round when that, and only that,
// brings it onto the picture, so that a map of the whole world keeps its
// plain differences of up to 360 degrees.
float DegreesEastOfReference(float longitude);
// The same for any calibrated map, whose picture is widthPixels wide.
float DegreesEastOf(const CalibrationValues& map, int widthPixels, float longitude);

// How many degrees a longitude lies east of refLon the shorter way round
// (west negative, within -180 to 180): the compass and coastline views, whose
// reference is a place or a centre rather than a calibrated picture, see a
// position just across the 180 degree meridian beside their reference, not a
// whole turn away. Plain differences of up to 180 degrees are kept as they are.
float ShorterDegreesEast(float longitude);

// How far a position lies from reference point 1, in map pixels (x east,
// y south), not yet rounded.
struct MapOffset {
  float x = 0.0f;
  float y = 0.0f;
};

// The offset of a position (degrees, north and east positive) by the
// calibration values refLon, refLat and pixelsPerDegreeLon/Lat, in single
// precision as those values are held.
MapOffset OffsetFromReference(float latitude, float longitude);

// The offset held, each way, to the picture's size (8 * mapWidthBytes pixels
// across, mapLineCount down), so that a position far off the map puts the
// pointer at its edge.
MapOffset HeldToPicture(MapOffset offset);

// Each part of the offset taken to the nearest integer with halves to the even
// neighbour, saturated at the 16-bit range.
MapPoint RoundedOffset(MapOffset offset);

// The map pixel of a position: refX, refY plus its rounded offset, neither
// held to the picture nor saturated.
MapPoint MapPointFromLatLon(float latitude, float longitude);

// The map pixel of a position on any calibrated map (picture widthPixels
// wide), by the rule of MapPointFromLatLon.
MapPoint MapPointOn(const CalibrationValues& map, int widthPixels, float latitude, float longitude);

// Whether a map pixel lies on a picture of widthPixels by lines pixels.
bool PictureHolds(MapPoint point, int widthPixels, int lines);
