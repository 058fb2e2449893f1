#pragma once
#include <string>

// The compass view of the GPS display loop (displayMode 1 city, 2 airport):
// a ring of 10-degree segments around pixel (468, 100), the distance and
// bearing to the place under its record, and a course arrow in the ring's
// centre. The arrow's turn angle is the turtle's, kept between fixes and runs.

// Draws the ring, its cuts and the letters W, E, N, S; sets refX 468, refY 100.
void DrawCompassRose();

// Writes distance (in the user's units) and bearing from the position
// (latitude, longitude; degrees) to (refLat, refLon) on rows distanceRow and
// distanceRow + 1, and sets pixelsPerDegreeLon/Lat so that the offset of the
// place always lies on the ellipse of 150 by 62.5 pixels around the centre.
void ShowPlaceDistance(float latitude, float longitude);

// The distance (kilometres, shown in the user's units) and bearing lines on
// rows distanceRow and distanceRow + 1.
void WritePlaceDistanceLines(double distance, float bearing);

// Erases the previous arrow and, unless courseText is 5 blanks, draws a new
// one turned clockwise from north by the course (degrees).
void DrawCourseArrow(const std::string& courseText);
