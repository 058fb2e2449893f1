/*
 * Ties a picture to latitude and longitude through points the user knows on it. TieToControlPoints
 * checks the points, picks a fit, then either works out the edges by arithmetic (two points) or
 * stacks two virtual datasets on the chain, one carrying the points and one warping through them.
 * The check must come first, since the two-point arithmetic divides by pixel differences that it
 * keeps from being zero. ResidualsOf fits the points on its own, through a GDAL transformer, and
 * leaves the chain alone.
 */
#include "formats/control_points.h"

#include <gdal_alg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "formats/gdal_setup.h"
#include "formats/picture_georeferencing.h"
#include "formats/virtual_datasets.h"

namespace formats {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;  // radians
constexpr double kEarthRadius = 6371000.0;                  // metres
// Points closer to one line than this leave a fit with no hold across it.
constexpr double kLeastSpread = 0.5;  // picture pixels

// Seventeen significant digits bring a double back unchanged when GDAL parses the text;
// std::to_string would cut it to six decimals. The longest result has 24 characters, so the buffer
// suffices.
std::string Exact(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// "point 1 (...), point 2 (...) and point 3 (...)".
std::string NamesOf(const std::vector<const ControlPoint*>& points) {
  std::string names;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) names += i + 1 == points.size() ? " and " : ", ";
    names += points[i]->name;
  }
  return names;
}

// How far the points lie at most from the straight line that fits them best
// (the axis of their greatest spread): in pixels on the picture, or in
// degrees on the earth, where the fit works in degrees.
double WidestDistanceFromOneLine(const std::vector<ControlPoint>& points, bool places) {
  auto xOf = [&](const ControlPoint& p) { return places ? p.lon : p.pixel; };
  auto yOf = [&](const ControlPoint& p) { return places ? p.lat : p.line; };
  double meanX = 0, meanY = 0;
  for (const ControlPoint& p : points) {
    meanX += xOf(p);
    meanY += yOf(p);
  }
  meanX /= double(points.size());
  meanY /= double(points.size());
  double xx = 0, xy = 0, yy = 0;
  for (const ControlPoint& p : points) {
    double dx = xOf(p) - meanX, dy = yOf(p) - meanY;
    xx += dx * dx;
    xy += dx * dy;
    yy += dy * dy;
  }
  // Half the angle because the spread repeats every half turn. For (0,0), (1,1), (2,2) all three
  // sums are 2, atan2(4, 0) is 90 degrees and the axis lies at 45; the distances along its normal
  // are then 0.
  double angle = 0.5 * std::atan2(2 * xy, xx - yy);  // of the axis of greatest spread
  double normalX = -std::sin(angle), normalY = std::cos(angle);
  double widest = 0;
  for (const ControlPoint& p : points) {
    widest = std::max(widest, std::fabs((xOf(p) - meanX) * normalX + (yOf(p) - meanY) * normalY));
  }
  return widest;
}

// The greatest distance between two points in plain degrees, longitude not shortened by latitude;
// it serves only as a scale for the tolerance on the earth.
double SpanOf(const std::vector<ControlPoint>& points) {
  double span = 0;
  for (const ControlPoint& a : points) {
    for (const ControlPoint& b : points) span = std::max(span, std::hypot(a.lon - b.lon, a.lat - b.lat));
  }
  return span;
}

// Gives the first fault found. The row and column tests must precede the slope tests, which divide
// by those differences.
std::string FaultOfTwoPoints(const ControlPoint& a, const ControlPoint& b) {
  std::string both = a.name + " and " + b.name;
  const char* why = ": two points tie a north-up picture by its rows and columns; give three or more for any other";
  if (std::fabs(a.line - b.line) < 1) return both + " lie in one row of the picture" + why;
  if (std::fabs(a.pixel - b.pixel) < 1) return both + " lie in one column of the picture" + why;
  if (a.lat == b.lat) return both + " have one latitude" + why;
  if (a.lon == b.lon) return both + " have one longitude" + why;
  // Both differences change sign together when the points are swapped, so their order does not
  // matter.
  if ((b.lon - a.lon) / (b.pixel - a.pixel) < 0) return both + " put east to the left of west" + why;
  if ((b.lat - a.lat) / (b.line - a.line) > 0) return both + " put north below south" + why;
  return "";
}

std::vector<GDAL_GCP> GcpsOf(const std::vector<ControlPoint>& points) {
  // GDAL_GCP wants a char*, not a literal. All entries share this one string and own nothing, so
  // they must not go to GDALDeinitGCPs, which would free it.
  static char empty[] = "";
  std::vector<GDAL_GCP> gcps(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    gcps[i].pszId = empty;
    gcps[i].pszInfo = empty;
    gcps[i].dfGCPPixel = points[i].pixel;
    gcps[i].dfGCPLine = points[i].line;
    gcps[i].dfGCPX = points[i].lon;
    gcps[i].dfGCPY = points[i].lat;
    gcps[i].dfGCPZ = 0;
  }
  return gcps;
}

}  // namespace

// The spline flag wins over the count, even for two points; TieToControlPoints refuses that case
// beforehand. An affine fit has three coefficients an axis and a second-order one six, hence the
// limits; with exactly that many points the fit has nothing left over to average out.
ControlPointFit FitFor(std::size_t count, bool thinPlateSpline) {
  if (thinPlateSpline) return ControlPointFit::kThinPlateSpline;
  if (count <= 2) return ControlPointFit::kScaleAndOffset;
  return count < 6 ? ControlPointFit::kAffine : ControlPointFit::kSecondOrder;
}

std::string FitName(ControlPointFit fit) {
  switch (fit) {
    case ControlPointFit::kScaleAndOffset: return "scale and offset";
    case ControlPointFit::kAffine: return "affine fit";
    case ControlPointFit::kSecondOrder: return "second-order polynomial";
    case ControlPointFit::kThinPlateSpline: return "thin-plate spline";
  }
  return "";
}

std::string FaultOfControlPoints(const std::vector<ControlPoint>& points, int width, int height) {
  if (points.size() < 2) return "needs two reference points or more";
  for (const ControlPoint& p : points) {
    // Written as a negated range so that NaN fails too. The far edges count as inside: pixel may
    // equal width.
    if (!(p.pixel >= 0 && p.pixel <= width && p.line >= 0 && p.line <= height)) {
      return p.name + " lies outside the picture of " + std::to_string(width) + " by " + std::to_string(height) +
             " pixels";
    }
  }
  // The later point of a pair is the one blamed, with the earlier one named for comparison.
  for (std::size_t j = 1; j < points.size(); ++j) {
    for (std::size_t i = 0; i < j; ++i) {
      const ControlPoint& a = points[i];
      const ControlPoint& b = points[j];
      bool samePixel = std::floor(a.pixel) == std::floor(b.pixel) && std::floor(a.line) == std::floor(b.line);
      bool samePlace = a.lon == b.lon && a.lat == b.lat;
      if (samePixel && samePlace) return b.name + " is given twice: as " + a.name + " too";
      if (samePixel) return b.name + " lies on the same pixel as " + a.name;
      if (samePlace) return b.name + " names the same place as " + a.name;
    }
  }
  if (points.size() == 2) return FaultOfTwoPoints(points[0], points[1]);
  std::vector<const ControlPoint*> all;
  for (const ControlPoint& p : points) all.push_back(&p);
  if (WidestDistanceFromOneLine(points, false) < kLeastSpread) {
    return NamesOf(all) + " lie on one line of the picture: the fit needs points that span it";
  }
  // The limit follows the span because a map may cover a street or a continent: points 10 degrees
  // apart must leave their line by 1e-8 degrees, which is above rounding noise.
  if (WidestDistanceFromOneLine(points, true) < 1e-9 * SpanOf(points)) {
    return NamesOf(all) + " lie on one line on the earth: the fit needs points that span the map";
  }
  return "";
}

// Needs points that differ in both pixel and line. With 200 by 100 pixels, a at (50,25) for 10
// east, 50 north and b at (150,75) for 12 east, 49 north, both steps are 0.02 degrees; west is 9,
// east 13, north 50.5 and south 48.5.
LatLonBounds BoundsThroughTwoPoints(const ControlPoint& a, const ControlPoint& b, int width, int height) {
  double degreesLon = (b.lon - a.lon) / (b.pixel - a.pixel);  // a column
  double degreesLat = (a.lat - b.lat) / (b.line - a.line);    // a row
  LatLonBounds edges;
  edges.west = a.lon - a.pixel * degreesLon;
  edges.east = edges.west + width * degreesLon;
  edges.north = a.lat + a.line * degreesLat;
  edges.south = edges.north - height * degreesLat;
  return edges;
}

bool ResidualsOf(const std::vector<ControlPoint>& points, ControlPointFit fit, std::vector<Residual>& residuals,
                 std::string& error) {
  // Set before anything can fail, so after a false return the zeros mean nothing.
  residuals.assign(points.size(), Residual{});
  // Two points define their scale and offset exactly.
  if (fit == ControlPointFit::kScaleAndOffset) return true;
  SetUpGdal();
  std::vector<GDAL_GCP> gcps = GcpsOf(points);
  void* transformer = fit == ControlPointFit::kThinPlateSpline
                          ? GDALCreateTPSTransformer(int(gcps.size()), gcps.data(), FALSE)
                          : GDALCreateGCPTransformer(int(gcps.size()), gcps.data(),
                                                     fit == ControlPointFit::kAffine ? 1 : 2, FALSE);
  if (transformer == nullptr) {
    error = "the reference points cannot be fitted (" + LastGdalError("GDAL refused") + ")";
    return false;
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    const ControlPoint& p = points[i];
    double x = p.pixel, y = p.line, z = 0;
    int ok = 0;
    GDALUseTransformer(transformer, FALSE, 1, &x, &y, &z, &ok);
    // A degree of longitude shrinks with the cosine of the latitude: at 60 north it counts half of
    // the roughly 111 km of a degree of latitude.
    double metres = kEarthRadius * kDegree * std::hypot(y - p.lat, (x - p.lon) * std::cos(p.lat * kDegree));
    residuals[i].metres = ok ? metres : NAN;
    // The transformer overwrites its coordinates in place, so they are loaded afresh for the way
    // back from earth to picture. A point it cannot carry over gets NAN.
    x = p.lon, y = p.lat, z = 0;
    GDALUseTransformer(transformer, TRUE, 1, &x, &y, &z, &ok);
    residuals[i].pixels = ok ? std::hypot(x - p.pixel, y - p.line) : NAN;
  }
  GDALDestroyTransformer(transformer);
  return true;
}

bool WarpThroughControlPoints(DatasetChain& chain, const std::vector<ControlPoint>& points, ControlPointFit fit) {
  GdalArguments tie{"-of", "VRT", "-a_srs", "EPSG:4326"};
  for (const ControlPoint& p : points) {
    for (const std::string& word : {std::string("-gcp"), Exact(p.pixel), Exact(p.line), Exact(p.lon), Exact(p.lat)}) {
      tie.Add(word);
    }
  }
  GDALDatasetUniquePtr tied = TranslateToVirtual(chain.top(), tie);
  if (!tied) return false;
  // Added before the warp so that chain.top() below is the dataset with the points; it stays on
  // the chain even if the warp then fails.
  chain.Add(std::move(tied));
  GdalArguments warp{"-of", "VRT", "-t_srs", "EPSG:4326", "-r", "bilinear", "-dstalpha"};
  if (fit == ControlPointFit::kThinPlateSpline) {
    // The method is named outright, as GDAL would otherwise choose a polynomial order from the
    // number of points itself.
    warp.Add("-tps");
  } else {
    warp.Add("-order");
    warp.Add(fit == ControlPointFit::kAffine ? "1" : "2");
  }
  GDALDatasetUniquePtr warped = WarpToVirtual(chain.top(), warp);
  if (!warped) return false;
  chain.Add(std::move(warped));
  return true;
}

bool TieToControlPoints(DatasetChain& chain, const std::vector<ControlPoint>& points, bool thinPlateSpline,
                        std::optional<LatLonBounds>& edges, std::string& change, std::string& error) {
  int width = GDALGetRasterXSize(chain.top());
  int height = GDALGetRasterYSize(chain.top());
  error = FaultOfControlPoints(points, width, height);
  // FaultOfControlPoints accepts two points, which are enough for scale and offset but not for a
  // spline.
  if (error.empty() && thinPlateSpline && points.size() < 3) error = "a thin-plate spline needs three points or more";
  if (!error.empty()) return false;
  ControlPointFit fit = FitFor(points.size(), thinPlateSpline);
  if (fit == ControlPointFit::kScaleAndOffset) {
    edges = BoundsThroughTwoPoints(points[0], points[1], width, height);
    // The edges are extrapolated from the points, so points without fault can still give edges
    // that are refused. Here the chain and `change` stay untouched; after a warp it is `edges`
    // that is left as it was.
    error = FaultOfEdges(*edges);
    if (error.empty()) error = FaultOfScale(*edges, width, height);
    return error.empty();
  }
  if (!WarpThroughControlPoints(chain, points, fit)) {
    error = "cannot be warped through its reference points (" + LastGdalError("GDAL refused") + ")";
    return false;
  }
  change = "warped to latitude/longitude through " + std::to_string(points.size()) + " reference points (" +
           FitName(fit) + ")";
  return true;
}

}  // namespace formats
