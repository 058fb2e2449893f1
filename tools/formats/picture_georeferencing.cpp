/*
 * Judges whether the numbers that place a picture on the earth can carry a map, and works out the
 * pixel size the picture is brought to. The functions share no state; each fault test returns an
 * empty string or a reason that ends by asking for --bounds. SizeForRequest divides by the
 * picture's width and by its height-to-width ratio, so both must be above zero.
 */
#include "formats/picture_georeferencing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace formats {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;  // radians

}  // namespace

std::string ShownNumber(double value) {
  if (std::isnan(value)) return "NaN";
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// Tests the origin and the corner opposite it, rotation terms included. Longitude may reach 360,
// so a grid numbered 0 to 360 passes; a NaN fails the comparisons and gives false.
bool LooksLikeDegrees(const double transform[6], int width, int height) {
  double west = transform[0];
  double north = transform[3];
  double east = west + width * transform[1] + height * transform[2];
  double south = north + width * transform[4] + height * transform[5];
  auto inside = [](double value, double limit) { return value >= -limit - 1e-9 && value <= limit + 1e-9; };
  return inside(west, 360) && inside(east, 360) && inside(north, 90) && inside(south, 90);
}

std::string FaultOfGeoTransform(const double transform[6]) {
  for (int i = 0; i < 6; ++i) {
    if (!std::isfinite(transform[i])) {
      return "is georeferenced with a pixel size or origin that is not a finite number (" + ShownNumber(transform[i]) +
             "); give --bounds";
    }
  }
  // The determinant tells whether a pixel has area, not the two sizes alone: a quarter turn has 0
  // for both, yet rotations of 2 and 3 give 0 - 6 = -6 and pass.
  if (transform[1] * transform[5] - transform[2] * transform[4] == 0) {
    return "is georeferenced with pixels of zero size; give --bounds";
  }
  return "";
}

std::string FaultOfEdges(const LatLonBounds& edges) {
  constexpr double kSlack = 1e-9;  // degrees: what the arithmetic of the edges may add
  bool inside = std::isfinite(edges.west) && std::isfinite(edges.east) && std::isfinite(edges.south) &&
                std::isfinite(edges.north) && edges.west >= -180 - kSlack && edges.west <= 180 + kSlack &&
                edges.east - edges.west <= 360 + kSlack && edges.south >= -90 - kSlack && edges.north <= 90 + kSlack;
  if (inside) return "";
  return "is georeferenced outside the earth's -180 to 180 degrees of longitude and -90 to 90 of latitude (west " +
         ShownNumber(edges.west) + ", south " + ShownNumber(edges.south) + ", east " + ShownNumber(edges.east) +
         ", north " + ShownNumber(edges.north) + "); give --bounds";
}

std::string FaultOfScale(const LatLonBounds& edges, int width, int height) {
  double across = edges.east - edges.west;
  double down = edges.north - edges.south;
  if (across > 0 && down > 0 && width / across <= kLargestSingle && height / down <= kLargestSingle) return "";
  return "is georeferenced with pixels too small to measure (" + ShownNumber(across) + " by " + ShownNumber(down) +
         " degrees in all); give --bounds";
}

PixelSize SizeForRequest(PixelSize size, const std::optional<LatLonBounds>& edges, const PictureRequest& request) {
  const int width = size.width;
  const int height = size.height;
  // Rows a column of the result takes.
  double rowsPerColumn = double(height) / width;
  if (request.screenPixelHeight) {
    if (edges) {
      double middle = (edges->north + edges->south) / 2;
      double degreesPerColumn = (edges->east - edges->west) / width;
      // A degree of longitude shrinks with the cosine of the latitude. With 1000 columns over 10
      // degrees around latitude 60 and a pixel height of 2, a row takes 2 * 0.5 * 0.01 = 0.01
      // degrees.
      double degreesPerRow = *request.screenPixelHeight * std::cos(middle * kDegree) * degreesPerColumn;
      rowsPerColumn = (edges->north - edges->south) / degreesPerRow / width;
    } else {
      rowsPerColumn /= *request.screenPixelHeight;
    }
  }
  // The width is never enlarged. 4000 by 3000 held to 1000 by 600 has 0.75 rows a column, so the
  // height decides: 600 / 0.75 = 800 columns.
  double widest = std::min({double(width), double(request.maxWidth), request.maxHeight / rowsPerColumn});
  PixelSize result;
  result.width = std::max(1, int(std::floor(widest)));
  double rows = rowsPerColumn * result.width;
  // A picture within a row of its shape already has it: resampling it would
  // only blur every row into its neighbours.
  if (result.width == width && std::fabs(rows - height) < 1.0) {
    result.height = height;
    return result;
  }
  result.height = int(std::clamp(std::nearbyint(rows), 1.0, double(request.maxHeight)));
  return result;
}

}  // namespace formats
