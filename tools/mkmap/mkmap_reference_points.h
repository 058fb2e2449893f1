#pragma once
#include <string>
#include <vector>

#include "formats/control_point.h"
#include "mkmap/mkmap_point_options.h"

// "X,Y,LON,LAT" as --point takes it: the picture's pixel in column X and row
// Y from the top left (its centre; fractions allowed), and the place's
// longitude and latitude in degrees, east and north positive. False with
// what is wrong.
bool ParseTypedPoint(const std::string& text, formats::ControlPoint& point, std::string& error);

// Every point of the sources in their order, each named for messages by its
// number and where it came from: "point 3 (120,45,10.5,54.2)", "point 4
// (scan.points line 6)". A file is either QGIS's georeferencer points
// (mapX,mapY,sourceX,sourceY,enable, the source's Y negative down the picture,
// map coordinates in the #CRS of its first line, else in degrees; points not
// enabled are left out) or a CSV of X,Y,LON,LAT as --point takes them, with
// an optional header line. False with the reason.
bool ReadReferencePoints(const std::vector<ReferencePointSource>& sources, std::vector<formats::ControlPoint>& points,
                         std::string& error);
