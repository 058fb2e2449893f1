#pragma once
#include <cmath>

// Whether a latitude and longitude (degrees, north and east positive) are a
// place on the earth: finite, latitude within +-90, longitude within +-180.
// For the tracks that logs and converters read, whatever their source wrote.
inline bool IsEarthPosition(double latitude, double longitude) {
  return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90.0 &&
         std::fabs(longitude) <= 180.0;
}
