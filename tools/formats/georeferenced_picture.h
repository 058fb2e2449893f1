#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/control_point.h"

namespace formats {

// The edges of a north-up picture in degrees (east and north positive): the
// outer edges of its outermost pixels, not their centres. West is always less
// than east: a picture across the 180 degree meridian has its east edge beyond
// 180.
struct LatLonBounds {
  double west = 0.0;
  double south = 0.0;
  double east = 0.0;
  double north = 0.0;
};

struct PictureRequest {
  // The picture's edges as the user gives them; they take the place of any
  // georeferencing the file has.
  std::optional<LatLonBounds> bounds;
  // Places the user knows on the picture (two or more): they take the place
  // of any georeferencing the file has, and the picture is warped through
  // them (see TieToControlPoints), by a thin-plate spline when asked.
  std::vector<ControlPoint> controlPoints;
  bool thinPlateSpline = false;
  // The picture is scaled down until it fits.
  int maxWidth = 16384;   // pixels
  int maxHeight = 32767;  // pixel rows
  // How many times as tall as wide a pixel of the screen is that the picture
  // is meant for. Given, the rows are resampled so that the picture keeps its
  // shape there: a degree of latitude as long as a degree of longitude at the
  // picture's middle latitude times the cosine of that latitude, or, without
  // georeferencing, the picture's own pixels taken as square. Not given, the
  // picture's pixels are kept as they are (scaled alike on both axes).
  std::optional<double> screenPixelHeight;  // pixel widths
};

// A raster picture read through GDAL as lightness, ready for dithering: any
// raster GDAL reads (GeoTIFF, PNG or JPEG with a world file, ...). A picture
// georeferenced in another projection, rotated or tied by control points is
// warped to latitude and longitude first, so that degrees run linearly along
// its rows and columns; what the warp adds outside the original shows white.
class GeoreferencedPicture {
 public:
  GeoreferencedPicture();
  ~GeoreferencedPicture();
  GeoreferencedPicture(const GeoreferencedPicture&) = delete;
  GeoreferencedPicture& operator=(const GeoreferencedPicture&) = delete;

  // False with one line telling why when the file is no picture GDAL can read
  // or the request cannot be met.
  bool Open(const std::string& path, const PictureRequest& request, std::string& error);

  int width() const { return width_; }
  int height() const { return height_; }
  // Whether latitude and longitude are known, from the file or the request.
  bool georeferenced() const { return bounds_.has_value(); }
  const LatLonBounds& bounds() const { return *bounds_; }
  // How the picture was changed on the way, for the user: "" or e.g.
  // "warped from UTM zone 32N to latitude/longitude".
  const std::string& changes() const { return changes_; }

  // Rows y to y+count-1 as width()*count values from 0 (black) to 1 (white),
  // row after row; NaN where the picture has no data (its no-data value, or
  // NaN itself). False with the reason when GDAL fails.
  bool ReadLightness(int y, int count, std::vector<float>& lightness, std::string& error);

 private:
  // The datasets from the file to what is read, and how their bands give
  // lightness.
  struct Opened;
  std::unique_ptr<Opened> opened_;
  int width_ = 0;
  int height_ = 0;
  std::optional<LatLonBounds> bounds_;
  std::string changes_;
};

}  // namespace formats
