// make-icon SVG PNG: the icon of the desktop entry, the logo's compass rose
// lit on a dark disc as the screen shows it, as a scalable SVG and a
// 256-pixel PNG drawn from the same shapes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host/output_file.h"
#include "host/screen/png_image.h"
#include "make_logo/compass_rose.h"
#include "tool_arguments.h"
#include "tool_commands.h"

namespace {

const char kUsage[] = "make-icon SVG PNG";
constexpr char kCommand[] = "make-icon";
const char kArguments[] =
    "  SVG        the scalable icon to write (terrix.svg)\n"
    "  PNG        the same icon as a 256 by 256 pixel PNG with transparency (terrix.png)\n";

constexpr int kIconSize = 256;                      // pixels, and units of the SVG
constexpr double kCentre = kIconSize / 2.0;
// Two units of margin to the picture's edge: a radius of 126.
constexpr double kDiscRadius = kIconSize / 2.0 - 2;  // the dark card
// The logo's rose (82 square units) fills the disc; its one-pixel lines
// become strokes of this width, so that they still show at small sizes.
constexpr double kLogoRoseRadius = 82;
// The margin of 8 leaves 118, so the outer ring's stroke, 1.3 to either side, stays on the disc.
// The scale is then 118 / 82, about 1.44.
constexpr double kRoseRadius = kDiscRadius - 8;
constexpr double kScale = kRoseRadius / kLogoRoseRadius;
constexpr double kStroke = 2.6;

// The icon is a list of shapes painted in order, each lit or dark.
struct Shape {
  enum Kind { kDisc, kRing, kSegment, kTriangle } kind;
  bool lit;
  // Svg and Covers read points[0] without a test, so a shape needs at least its first point.
  std::vector<RosePoint> points;  // centre (disc, ring), ends (segment) or corners (triangle)
  double radius = 0;
};

// The rose's v already grows downwards like the icon's, so nothing is flipped: its north point (0,
// -82) lands on (128, 10).
RosePoint OnIcon(RosePoint rose) { return RosePoint{kCentre + rose.u * kScale, kCentre + rose.v * kScale}; }

// The order of the list is the stacking: the dark card first, then rings, ticks and kites, and the
// hub last, over the place where the kites meet. Moving a shape changes what it hides.
std::vector<Shape> IconShapes() {
  const CompassRoseShape rose = CompassRose(kLogoRoseRadius);
  const RosePoint centre{kCentre, kCentre};
  std::vector<Shape> shapes;
  shapes.push_back(Shape{Shape::kDisc, false, {centre}, kDiscRadius});
  for (double ring : rose.rings) shapes.push_back(Shape{Shape::kRing, true, {centre}, ring * kScale});
  for (const RoseTick& tick : rose.ticks) {
    shapes.push_back(Shape{Shape::kSegment, true, {OnIcon(tick.inner), OnIcon(tick.outer)}});
  }
  for (const RoseKite& kite : rose.kites) {
    const RosePoint tip = OnIcon(kite.tip);
    const RosePoint left = OnIcon(kite.left);
    const RosePoint right = OnIcon(kite.right);
    shapes.push_back(Shape{Shape::kTriangle, true, {centre, left, tip}});
    // The dark half is filled rather than left out, so that it hides the rings, ticks and earlier
    // kites beneath it.
    shapes.push_back(Shape{Shape::kTriangle, false, {centre, right, tip}});
    // The first pair is spelled out because bare braces would give the list no type to deduce. The
    // strokes go around the dark half and along the lit half's outer edge to the tip.
    for (auto [a, b] : {std::pair{centre, tip}, {tip, right}, {right, centre}, {left, tip}}) {
      shapes.push_back(Shape{Shape::kSegment, true, {a, b}});
    }
  }
  shapes.push_back(Shape{Shape::kDisc, true, {centre}, rose.hubRadius * kScale});
  shapes.push_back(Shape{Shape::kDisc, false, {centre}, rose.hubDotRadius * kScale});
  return shapes;
}

// --- SVG -------------------------------------------------------------------

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string Svg(const std::vector<Shape>& shapes) {
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
                    "<title>TERRIX</title>\n";
  // SVG paints elements in document order, so writing the shapes in list order gives the same
  // stacking as Raster.
  for (const Shape& shape : shapes) {
    const std::string colour = shape.lit ? "#fff" : "#000";
    const RosePoint& p = shape.points[0];
    switch (shape.kind) {
      case Shape::kDisc:
        svg += "<circle cx=\"" + Number(p.u) + "\" cy=\"" + Number(p.v) + "\" r=\"" + Number(shape.radius) +
               "\" fill=\"" + colour + "\"/>\n";
        break;
      case Shape::kRing:
        svg += "<circle cx=\"" + Number(p.u) + "\" cy=\"" + Number(p.v) + "\" r=\"" + Number(shape.radius) +
               "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" + Number(kStroke) + "\"/>\n";
        break;
      // Round caps match Covers, where a segment reaches half a stroke beyond its ends as well.
      case Shape::kSegment:
        svg += "<line x1=\"" + Number(p.u) + "\" y1=\"" + Number(p.v) + "\" x2=\"" + Number(shape.points[1].u) +
               "\" y2=\"" + Number(shape.points[1].v) + "\" stroke=\"" + colour + "\" stroke-width=\"" +
               Number(kStroke) + "\" stroke-linecap=\"round\"/>\n";
        break;
      case Shape::kTriangle: {
        std::string corners;
        for (const RosePoint& corner : shape.points) corners += Number(corner.u) + "," + Number(corner.v) + " ";
        // Takes off the blank after the last corner.
        corners.pop_back();
        svg += "<polygon points=\"" + corners + "\" fill=\"" + colour + "\"/>\n";
        break;
      }
    }
  }
  return svg + "</svg>\n";
}

// --- PNG -------------------------------------------------------------------

double DistanceToSegment(RosePoint p, RosePoint a, RosePoint b) {
  const double du = b.u - a.u;
  const double dv = b.v - a.v;
  const double length2 = du * du + dv * dv;
  // A segment of no length keeps t at 0, which avoids the division by zero and measures the
  // distance to its one point.
  double t = length2 > 0 ? ((p.u - a.u) * du + (p.v - a.v) * dv) / length2 : 0;
  // Past either end the nearest point is the end itself, which is what rounds the ends of a
  // stroke.
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.u - (a.u + t * du), p.v - (a.v + t * dv));
}

bool InTriangle(RosePoint p, RosePoint a, RosePoint b, RosePoint c) {
  // The sign tells on which side of the line through p2 and p3 the point p1 lies.
  auto side = [](RosePoint p1, RosePoint p2, RosePoint p3) {
    return (p1.u - p3.u) * (p2.v - p3.v) - (p2.u - p3.u) * (p1.v - p3.v);
  };
  const double d1 = side(p, a, b);
  const double d2 = side(p, b, c);
  const double d3 = side(p, c, a);
  // Inside means that no two signs differ, whichever way round the corners run; a point on an edge
  // gives 0 and counts as inside. For corners (0,0), (4,0), (0,4) the point (1,1) gives 4, 8 and
  // 4.
  return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

bool Covers(const Shape& shape, RosePoint p) {
  const RosePoint& first = shape.points[0];
  switch (shape.kind) {
    case Shape::kDisc:
      return std::hypot(p.u - first.u, p.v - first.v) <= shape.radius;
    case Shape::kRing:
      // The stroke straddles the radius, half of its width to either side.
      return std::fabs(std::hypot(p.u - first.u, p.v - first.v) - shape.radius) <= kStroke / 2;
    case Shape::kSegment:
      return DistanceToSegment(p, first, shape.points[1]) <= kStroke / 2;
    case Shape::kTriangle:
      return InTriangle(p, first, shape.points[1], shape.points[2]);
  }
  return false;
}

// Grey and alpha a pixel, each pixel the mean of 4 by 4 samples, so that
// the edges are smooth.
std::vector<std::uint8_t> Raster(const std::vector<Shape>& shapes) {
  constexpr int kSamples = 4;
  std::vector<std::uint8_t> greyAlpha(std::size_t(kIconSize) * kIconSize * 2);
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      int covered = 0;
      int lit = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit in the middle of their sixteenths, at 0.125, 0.375, 0.625 and 0.875 of the
          // pixel.
          const RosePoint p{x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples};
          int colour = -1;  // transparent
          // Runs through the whole list without stopping at a hit, since the last shape that
          // covers the sample is the one on top.
          for (const Shape& shape : shapes) {
            if (Covers(shape, p)) colour = shape.lit ? 1 : 0;
          }
          if (colour < 0) continue;
          ++covered;
          lit += colour;
        }
      }
      const std::size_t at = (std::size_t(y) * kIconSize + x) * 2;
      // Grey is the mean over the covered samples alone, so the card's rim fades through alpha
      // without its grey being mixed with the empty part. With 12 samples covered and 3 of them
      // lit, grey is 64 and alpha 191; with none covered, the test avoids a division by zero.
      greyAlpha[at] = std::uint8_t(covered ? std::lround(255.0 * lit / covered) : 0);
      greyAlpha[at + 1] = std::uint8_t(std::lround(255.0 * covered / (kSamples * kSamples)));
    }
  }
  return greyAlpha;
}

int RunMakeIconCommand(int argc, char** argv) {
  tool_arguments::ArgumentReader arguments(argc, argv);
  std::vector<std::string> names;
  while (arguments.Next()) {
    if (arguments.IsOperand()) {
      names.push_back(arguments.Current());
    } else {
      arguments.Unknown();
    }
  }
  // The names are counted only if no argument has been refused before.
  if (!arguments.failed() && names.size() != 2) arguments.Fail("needs the SVG and the PNG file to write");
  std::string error;
  if (!arguments.Finish(error)) return tool_arguments::UsageError(kCommand, kUsage, error);
  const std::vector<Shape> shapes = IconShapes();
  // When the SVG cannot be written, the PNG is neither drawn nor written.
  if (!host::WriteOutputFile(names[0], Svg(shapes), error) ||
      !host::WriteGreyAlphaPng(names[1], Raster(shapes), kIconSize, kIconSize, error)) {
    return tool_arguments::Failure(kCommand, error);
  }
  return tool_arguments::kSucceeded;
}

const ToolCommandRegistration kMakeIconRegistration{kCommand, kUsage, RunMakeIconCommand, kArguments};

}  // namespace
