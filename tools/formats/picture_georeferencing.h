#pragma once
#include <limits>
#include <optional>
#include <string>

#include "formats/georeferenced_picture.h"

namespace formats {

// The tests a picture's georeferencing passes before it can make a map, and
// the size it is brought to. `transform` is GDAL's geotransform: west, pixel
// width, row rotation, north, column rotation, pixel height (negative for a
// north-up picture). Each Fault* gives "" when sound, else the reason as the
// user reads it after the file's name.

// Whether the corners of a picture without a coordinate system lie within
// the numbers of degrees, so that they may be taken as degrees.
bool LooksLikeDegrees(const double transform[6], int width, int height);

// Numbers that are not finite (a damaged file or world file), or pixels with
// no area.
std::string FaultOfGeoTransform(const double transform[6]);

// Edges no map can have: beyond the poles, a west edge beyond 180 degrees,
// more than once round the earth.
std::string FaultOfEdges(const LatLonBounds& edges);

// The calibration holds pixels a degree in single precision: edges so close
// together that they round to no extent at all, or give more pixels a degree
// than it holds, give no scale a map can use.
std::string FaultOfScale(const LatLonBounds& edges, int width, int height);

struct PixelSize {
  int width = 0;
  int height = 0;
};

// The size a picture of `size` pixels takes to fit the request: no wider
// than maxWidth, no taller than maxHeight, and shaped for the screen's pixels
// when the request says how tall those are.
PixelSize SizeForRequest(PixelSize size, const std::optional<LatLonBounds>& edges, const PictureRequest& request);

// "12.5", "1e+300", "NaN": a number of the user's georeferencing in a message.
std::string ShownNumber(double value);

// The largest finite single-precision value: beyond it GDAL's averaging and
// the calibration's numbers overflow.
inline constexpr double kLargestSingle = std::numeric_limits<float>::max();

}  // namespace formats
