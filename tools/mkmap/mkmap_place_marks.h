#pragma once
#include <string>
#include <utility>
#include <vector>

#include "formats/georeferenced_picture.h"

// The places of a place database (CITIES.DAT or AIRPORTS.DAT, told apart by
// their records) that lie within the map's edges, as (longitude, latitude)
// in degrees, appended. False with the reason when the file cannot be read.
bool ReadPlaceMarks(const std::string& path, const formats::LatLonBounds& bounds,
                    std::vector<std::pair<double, double>>& places, std::string& error);
