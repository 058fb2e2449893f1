#pragma once
#include <cstdint>

// The module DISTBEAR: great-circle distance and initial bearing on a sphere of
// radius 6371 km.
//
// Point 1 is where the user is, point 2 the destination; latitudes (degrees,
// north positive) and longitudes (degrees, east positive) are only read.
// distance is in kilometres; bearing in degrees clockwise from true north
// (0 to 360), or -1 when no bearing is defined; status:
//   0 normal, 1 the points coincide (closer than about 90 m), 2 point 1 lies
//   within 0.001 degree of a pole, 3 the points are (nearly) antipodal.
// The side of the bearing is decided by the difference of the longitudes taken
// the shorter way round, so across the 180 degree meridian east stays east.
void DistBear(const float& lat1, const float& lon1, const float& lat2, const float& lon2,
              double& distance, float& bearing, std::int16_t& status);
