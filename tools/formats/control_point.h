#pragma once
#include <string>

namespace formats {

// A place the user knows on a picture, as georeferencing tools keep it:
// where it lies on the picture, in GDAL's pixel and line coordinates (from
// the picture's top left corner, so that the top left pixel's centre is at
// 0.5, 0.5), and its longitude and latitude.
struct ControlPoint {
  double pixel = 0;  // picture pixels from the left edge
  double line = 0;   // picture pixels from the top edge
  double lon = 0;    // degrees, east positive
  double lat = 0;    // degrees, north positive
  // How the user gave it, for messages: "point 3 (120,45,10.5,54.2)".
  std::string name;
};

}  // namespace formats
