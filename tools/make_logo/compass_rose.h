#pragma once
// The compass rose of the logo as shapes in square units about its centre
// (u across, v down, north up): the logo draws it on the CGA screen, the icon
// of the desktop entry as SVG and PNG, so both show the same rose.
#include <vector>

struct RosePoint {
  double u;
  double v;
};

// One point of the rose: a long thin kite from the centre, its left half
// solid and its right half an outline, as on a ship's compass card.
struct RoseKite {
  RosePoint tip;
  RosePoint left;   // the corner of the solid half
  RosePoint right;  // the corner of the outlined half
};

struct RoseTick {
  RosePoint inner;
  RosePoint outer;
};

struct CompassRoseShape {
  double radius = 0;
  std::vector<double> rings;     // radii of the card's rings, outermost first
  std::vector<RoseTick> ticks;   // every 10 degrees between the rings
  std::vector<RoseKite> kites;   // the intercardinal points first, under the cardinal ones
  double hubRadius = 3;          // the lit hub, with a dark dot of hubDotRadius in it
  double hubDotRadius = 1;
};

// A point `radius` square units from `centre` at a bearing in degrees from north.
RosePoint PolarPoint(RosePoint centre, double radius, double degreesFromNorth);

// The rose of the given radius (square units) about (0, 0).
CompassRoseShape CompassRose(double radius);
