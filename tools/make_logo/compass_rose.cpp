/*
 * Computes the compass rose as plain geometry about (0, 0): CompassRose sets out rings, ticks and
 * kites, with their points placed by PolarPoint from a distance and a bearing.
 */
#include "make_logo/compass_rose.h"

#include <cmath>

#include "pc/language/angles.h"

RosePoint PolarPoint(RosePoint centre, double radius, double degreesFromNorth) {
  double angle = degreesFromNorth * pc::kRadiansPerDegree;
  // Bearings run clockwise from north and v grows downwards, hence sine for u and a subtracted
  // cosine for v: 10 units at 90 degrees is (10, 0).
  return RosePoint{centre.u + radius * std::sin(angle), centre.v - radius * std::cos(angle)};
}

namespace {

RoseKite Kite(double length, double halfWidth, double bearing) {
  const RosePoint centre{0, 0};
  return RoseKite{PolarPoint(centre, length, bearing), PolarPoint(centre, halfWidth, bearing - 45),
                  PolarPoint(centre, halfWidth, bearing + 45)};
}

}  // namespace

CompassRoseShape CompassRose(double radius) {
  const RosePoint centre{0, 0};
  CompassRoseShape rose;
  rose.radius = radius;
  // The card: two rings close together outside, one within, the degrees
  // between them, longer at every thirty.
  rose.rings = {radius, radius - 3, radius * 0.78};
  for (int degrees = 0; degrees < 360; degrees += 10) {
    // For a radius of 82 the ticks start at 63.96 or 70.52 and end at 79, on the second ring.
    double inner = degrees % 30 == 0 ? radius * 0.78 : radius * 0.86;
    rose.ticks.push_back(RoseTick{PolarPoint(centre, inner, degrees), PolarPoint(centre, radius - 3, degrees)});
  }
  for (int bearing = 45; bearing < 360; bearing += 90) rose.kites.push_back(Kite(radius * 0.62, radius * 0.16, bearing));
  for (int bearing = 0; bearing < 360; bearing += 90) rose.kites.push_back(Kite(radius * 0.97, radius * 0.2, bearing));
  return rose;
}
