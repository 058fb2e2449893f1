#include "formats/georeferenced_picture.h"

#include <gdal.h>
#include <gdal_utils.h>
#include <ogr_srs_api.h>
#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <type_traits>

namespace formats {

namespace {

void RegisterGdalOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    GDALAllRegister();
    // GDAL's own warnings would interleave with ours; what matters comes back
    // through the calls' results and CPLGetLastErrorMsg.
    CPLSetErrorHandler(CPLQuietErrorHandler);
    // Pictures are read once, from top to bottom, a strip at a time: a small
    // block cache serves that as well as GDAL's default share of the memory.
    GDALSetCacheMax64(std::int64_t(16) << 20);
  });
}

std::string LastGdalError(const std::string& otherwise) {
  const char* message = CPLGetLastErrorMsg();
  return message != nullptr && *message != '\0' ? std::string(message) : otherwise;
}

// A list of arguments as GDAL's utility functions take them.
class Arguments {
 public:
  explicit Arguments(std::initializer_list<std::string> words) {
    for (const std::string& word : words) list_ = CSLAddString(list_, word.c_str());
  }
  ~Arguments() { CSLDestroy(list_); }
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;
  void Add(const std::string& word) { list_ = CSLAddString(list_, word.c_str()); }
  char** list() const { return list_; }

 private:
  char** list_ = nullptr;
};

// A virtual dataset of GDAL's translate utility over `source` (nothing is
// computed before the rows are read).
GDALDatasetH TranslateToVirtual(GDALDatasetH source, const Arguments& arguments) {
  GDALTranslateOptions* options = GDALTranslateOptionsNew(arguments.list(), nullptr);
  if (options == nullptr) return nullptr;
  int usageError = 0;
  GDALDatasetH result = GDALTranslate("", source, options, &usageError);
  GDALTranslateOptionsFree(options);
  return result;
}

GDALDatasetH WarpToVirtual(GDALDatasetH source, const Arguments& arguments) {
  GDALWarpAppOptions* options = GDALWarpAppOptionsNew(arguments.list(), nullptr);
  if (options == nullptr) return nullptr;
  int usageError = 0;
  GDALDatasetH sources[1] = {source};
  GDALDatasetH result = GDALWarp("", nullptr, 1, sources, options, &usageError);
  GDALWarpAppOptionsFree(options);
  return result;
}

bool HasGeoTransform(GDALDatasetH dataset, double transform[6]) {
  if (GDALGetGeoTransform(dataset, transform) != CE_None) return false;
  // GDAL answers with the identity for a picture it knows nothing about.
  return !(transform[0] == 0 && transform[1] == 1 && transform[2] == 0 && transform[3] == 0 && transform[4] == 0 &&
           transform[5] == 1);
}

bool LooksLikeDegrees(const double transform[6], int width, int height) {
  double west = transform[0];
  double north = transform[3];
  double east = west + width * transform[1] + height * transform[2];
  double south = north + width * transform[4] + height * transform[5];
  auto inside = [](double value, double limit) { return value >= -limit - 1e-9 && value <= limit + 1e-9; };
  return inside(west, 360) && inside(east, 360) && inside(north, 90) && inside(south, 90);
}

constexpr double kLargestSingle = std::numeric_limits<float>::max();

// "12.5", "1e+300": a number of the user's georeferencing in a message.
std::string Shown(double value) {
  if (std::isnan(value)) return "NaN";
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// A geotransform that cannot place a pixel: numbers that are not finite
// (from a damaged file or world file), or pixels with no area. "" when sound.
std::string FaultOfGeoTransform(const double transform[6]) {
  for (int i = 0; i < 6; ++i) {
    if (!std::isfinite(transform[i])) {
      return "is georeferenced with a pixel size or origin that is not a finite number (" + Shown(transform[i]) +
             "); give --bounds";
    }
  }
  if (transform[1] * transform[5] - transform[2] * transform[4] == 0) {
    return "is georeferenced with pixels of zero size; give --bounds";
  }
  return "";
}

// Edges read from a file that no map can have: beyond the poles, a west edge
// beyond 180 degrees, more than once round the earth. "" when sound.
std::string FaultOfEdges(const LatLonBounds& edges) {
  constexpr double kSlack = 1e-9;  // degrees: what the arithmetic of the edges may add
  bool inside = std::isfinite(edges.west) && std::isfinite(edges.east) && std::isfinite(edges.south) &&
                std::isfinite(edges.north) && edges.west >= -180 - kSlack && edges.west <= 180 + kSlack &&
                edges.east - edges.west <= 360 + kSlack && edges.south >= -90 - kSlack && edges.north <= 90 + kSlack;
  if (inside) return "";
  return "is georeferenced outside the earth's -180 to 180 degrees of longitude and -90 to 90 of latitude (west " +
         Shown(edges.west) + ", south " + Shown(edges.south) + ", east " + Shown(edges.east) + ", north " +
         Shown(edges.north) + "); give --bounds";
}

// The calibration holds pixels a degree in single precision: edges so close
// together that they round to no extent at all, or give more pixels a degree
// than it holds, give no scale a map can use. "" when sound.
std::string FaultOfScale(const LatLonBounds& edges, int width, int height) {
  double across = edges.east - edges.west;
  double down = edges.north - edges.south;
  if (across > 0 && down > 0 && width / across <= kLargestSingle && height / down <= kLargestSingle) return "";
  return "is georeferenced with pixels too small to measure (" + Shown(across) + " by " + Shown(down) +
         " degrees in all); give --bounds";
}

constexpr double kDegree = 3.14159265358979323846 / 180.0;  // radians

// The size a picture of width by height pixels takes to fit the request: no
// wider than maxWidth, no taller than maxHeight, and shaped for the screen's
// pixels when the request says how tall those are.
void SizeForRequest(int width, int height, const std::optional<LatLonBounds>& edges, const PictureRequest& request,
                    int& newWidth, int& newHeight) {
  // Rows a column of the result takes.
  double rowsPerColumn = double(height) / width;
  if (request.screenPixelHeight) {
    if (edges) {
      double middle = (edges->north + edges->south) / 2;
      double degreesPerColumn = (edges->east - edges->west) / width;
      double degreesPerRow = *request.screenPixelHeight * std::cos(middle * kDegree) * degreesPerColumn;
      rowsPerColumn = (edges->north - edges->south) / degreesPerRow / width;
    } else {
      rowsPerColumn /= *request.screenPixelHeight;
    }
  }
  double widest = std::min({double(width), double(request.maxWidth), request.maxHeight / rowsPerColumn});
  newWidth = std::max(1, int(std::floor(widest)));
  double rows = rowsPerColumn * newWidth;
  // A picture within a row of its shape already has it: resampling it would
  // only blur every row into its neighbours.
  if (newWidth == width && std::fabs(rows - height) < 1.0) {
    newHeight = height;
    return;
  }
  newHeight = int(std::clamp(std::nearbyint(rows), 1.0, double(request.maxHeight)));
}

std::string SpatialReferenceName(OGRSpatialReferenceH reference) {
  const char* name = reference != nullptr ? OSRGetName(reference) : nullptr;
  return name != nullptr ? name : "its own projection";
}

double ScaleOfAlpha(GDALDataType type) {
  switch (type) {
    case GDT_Byte: return 255.0;
    case GDT_UInt16: return 65535.0;
    default: return 1.0;
  }
}

}  // namespace

// The chain of datasets from the file to what is read, each over the one
// before it, and how its bands give lightness.
struct GeoreferencedPicture::Datasets {
  std::vector<GDALDatasetH> chain;
  GDALDatasetH top() const { return chain.empty() ? nullptr : chain.back(); }
  ~Datasets() {
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) GDALClose(*at);
  }

  std::vector<int> colourBands;  // one (grey) or three (red, green, blue)
  int alphaBand = 0;             // 0: none
  double alphaScale = 255.0;
  double low = 0.0;              // the colour bands' values for black and white
  double high = 255.0;
  bool hasNoData = false;
  double noData = 0.0;
  bool noDataInSingle = false;  // a Float32 band: its values match the no-data value as floats

  // Bands of bytes, the usual picture: each value's share of the lightness
  // (NaN for no data) looked up instead of computed for every pixel.
  bool bytes = false;
  std::vector<std::array<double, 256>> shares;  // per colour band
  std::array<double, 256> opacities{};
  std::array<float, 256> lightnessOfGrey{};  // a grey byte band alone: its final lightness

  bool IsNoData(double value) const {
    return std::isnan(value) || (noDataInSingle ? float(value) == float(noData) : value == noData);
  }
  // What value of colour band i adds to the lightness. No data poisons the
  // sum: NaN stays NaN through everything after.
  double ShareOf(std::size_t i, double value) const {
    static constexpr double kLuma[3] = {0.299, 0.587, 0.114};  // of red, green and blue
    double weight = colourBands.size() == 3 ? kLuma[i] : 1.0;
    if (i == 0 && hasNoData && IsNoData(value)) value = NAN;
    return weight * ((value - low) / (high - low));
  }
  double OpacityOf(double value) const { return std::clamp(value / alphaScale, 0.0, 1.0); }
  static float Lightness(double sum) { return std::isnan(sum) ? NAN : float(std::clamp(sum, 0.0, 1.0)); }
};

GeoreferencedPicture::GeoreferencedPicture() : datasets_(new Datasets) {}

GeoreferencedPicture::~GeoreferencedPicture() { delete datasets_; }

bool GeoreferencedPicture::Open(const std::string& path, const PictureRequest& request, std::string& error) {
  RegisterGdalOnce();
  CPLErrorReset();
  delete datasets_;
  datasets_ = new Datasets;
  bounds_.reset();
  changes_.clear();
  std::vector<GDALDatasetH>& chain = datasets_->chain;

  GDALDatasetH file = GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
  if (file == nullptr) {
    VSIStatBufL status;
    if (VSIStatL(path.c_str(), &status) != 0) {
      error = "no such file";
      return false;
    }
    error = "not a picture that GDAL can read (" + LastGdalError("unknown format") + ")";
    return false;
  }
  chain.push_back(file);
  if (GDALGetRasterCount(file) == 0 || GDALGetRasterXSize(file) < 1 || GDALGetRasterYSize(file) < 1) {
    error = "holds no raster picture";
    return false;
  }

  // A palette picture is read as the colours of its entries; averaging and
  // warping are done on colours, never on entry numbers.
  GDALRasterBandH first = GDALGetRasterBand(file, 1);
  if (GDALGetRasterColorTable(first) != nullptr && GDALGetRasterColorInterpretation(first) == GCI_PaletteIndex) {
    GDALDatasetH expanded = TranslateToVirtual(chain.back(), Arguments{"-of", "VRT", "-b", "1", "-expand", "rgba"});
    if (expanded == nullptr) {
      error = "cannot read its palette (" + LastGdalError("GDAL refused") + ")";
      return false;
    }
    chain.push_back(expanded);
  }

  if (!request.bounds) {
    double transform[6];
    bool hasTransform = HasGeoTransform(chain.back(), transform);
    bool hasControlPoints = GDALGetGCPCount(chain.back()) > 0;
    if (hasTransform) {
      error = FaultOfGeoTransform(transform);
      if (!error.empty()) return false;
    }
    if (hasTransform || hasControlPoints) {
      OGRSpatialReferenceH reference =
          hasTransform ? GDALGetSpatialRef(chain.back()) : GDALGetGCPSpatialRef(chain.back());
      int width = GDALGetRasterXSize(chain.back());
      int height = GDALGetRasterYSize(chain.back());
      bool geographic = reference != nullptr ? OSRIsGeographic(reference) != 0
                                             : hasTransform && LooksLikeDegrees(transform, width, height);
      if (reference == nullptr && !geographic) {
        error = "is georeferenced without a coordinate system, in numbers that are not degrees; give --bounds";
        return false;
      }
      bool northUp = hasTransform && transform[2] == 0 && transform[4] == 0 && transform[1] > 0 && transform[5] < 0;
      if (!geographic || !northUp) {
        Arguments warp{"-of", "VRT", "-t_srs", "EPSG:4326", "-r", "bilinear", "-dstalpha"};
        if (reference == nullptr) {
          warp.Add("-s_srs");
          warp.Add("EPSG:4326");
        }
        GDALDatasetH warped = WarpToVirtual(chain.back(), warp);
        if (warped == nullptr) {
          error = "cannot be warped to latitude/longitude (" + LastGdalError("GDAL refused") + ")";
          return false;
        }
        chain.push_back(warped);
        changes_ = geographic ? "turned north-up" : "warped from " + SpatialReferenceName(reference) +
                                                        " to latitude/longitude";
      }
    }
  }

  int width = GDALGetRasterXSize(chain.back());
  int height = GDALGetRasterYSize(chain.back());
  if (request.bounds) {
    bounds_ = *request.bounds;
  } else {
    double transform[6];
    if (HasGeoTransform(chain.back(), transform)) {
      bounds_ = LatLonBounds{transform[0], transform[3] + height * transform[5], transform[0] + width * transform[1],
                             transform[3]};
      error = FaultOfEdges(*bounds_);
      if (error.empty()) error = FaultOfScale(*bounds_, width, height);
      if (!error.empty()) return false;
    }
  }

  // Which bands give the lightness, and their range, from the picture before
  // any scaling: the scaling must know whether it can average the values.
  GDALDatasetH top = chain.back();
  int bandCount = GDALGetRasterCount(top);
  std::vector<int> colour;
  for (int band = 1; band <= bandCount; ++band) {
    GDALRasterBandH handle = GDALGetRasterBand(top, band);
    if (GDALGetRasterColorInterpretation(handle) == GCI_AlphaBand ||
        (band == 4 && bandCount == 4 && colour.size() == 3) || (band == 2 && bandCount == 2)) {
      if (datasets_->alphaBand == 0) {
        datasets_->alphaBand = band;
        datasets_->alphaScale = ScaleOfAlpha(GDALGetRasterDataType(handle));
      }
    } else if (colour.size() < 3) {
      colour.push_back(band);
    }
  }
  if (colour.size() == 2 || colour.empty()) colour.resize(1, 1);
  datasets_->colourBands = colour;
  GDALRasterBandH greyOrRed = GDALGetRasterBand(top, colour.front());
  int hasNoData = 0;
  double noData = GDALGetRasterNoDataValue(greyOrRed, &hasNoData);
  datasets_->hasNoData = hasNoData != 0;
  datasets_->noData = noData;
  datasets_->noDataInSingle = GDALGetRasterDataType(greyOrRed) == GDT_Float32;
  if (GDALGetRasterDataType(greyOrRed) != GDT_Byte) {
    // Elevations, reflectances and the like: their range is what there is.
    double low = HUGE_VAL;
    double high = -HUGE_VAL;
    for (int band : colour) {
      double range[2];
      if (GDALComputeRasterMinMax(GDALGetRasterBand(top, band), TRUE, range) != CE_None) {
        error = "cannot read its values (" + LastGdalError("GDAL refused") + ")";
        return false;
      }
      low = std::min(low, range[0]);
      high = std::max(high, range[1]);
    }
    datasets_->low = low;
    datasets_->high = high > low ? high : low + 1.0;
  }
  Datasets& d = *datasets_;
  d.bytes = true;
  for (int band : colour) d.bytes = d.bytes && GDALGetRasterDataType(GDALGetRasterBand(top, band)) == GDT_Byte;
  if (d.alphaBand != 0) d.bytes = d.bytes && GDALGetRasterDataType(GDALGetRasterBand(top, d.alphaBand)) == GDT_Byte;
  if (d.bytes) {
    d.shares.resize(colour.size());
    for (std::size_t i = 0; i < colour.size(); ++i) {
      for (int value = 0; value < 256; ++value) d.shares[i][std::size_t(value)] = d.ShareOf(i, value);
    }
    for (int value = 0; value < 256; ++value) {
      d.opacities[std::size_t(value)] = d.OpacityOf(value);
      d.lightnessOfGrey[std::size_t(value)] = d.Lightness(d.shares[0][std::size_t(value)]);
    }
  }

  int newWidth = width;
  int newHeight = height;
  SizeForRequest(width, height, bounds_, request, newWidth, newHeight);
  if (newWidth != width || newHeight != height) {
    // GDAL's averaging overflows on values beyond the single range (it gives
    // infinities); the nearest pixel keeps them.
    bool averaged = datasets_->low >= -kLargestSingle && datasets_->high <= kLargestSingle;
    GDALDatasetH scaled = TranslateToVirtual(
        chain.back(), Arguments{"-of", "VRT", "-outsize", std::to_string(newWidth), std::to_string(newHeight),
                                "-r", averaged ? "average" : "nearest"});
    if (scaled == nullptr) {
      error = "cannot be scaled (" + LastGdalError("GDAL refused") + ")";
      return false;
    }
    chain.push_back(scaled);
    std::string scaling = (request.screenPixelHeight ? "resampled from " : "scaled from ") + std::to_string(width) +
                          "x" + std::to_string(height) + " to " + std::to_string(newWidth) + "x" +
                          std::to_string(newHeight) + " pixels";
    if (request.screenPixelHeight) {
      scaling += " to keep its shape on a screen whose pixels are " + Shown(*request.screenPixelHeight) +
                 " times as tall as wide";
    }
    changes_ = changes_.empty() ? scaling : changes_ + ", " + scaling;
  }
  width_ = newWidth;
  height_ = newHeight;
  if (bounds_) {
    error = FaultOfScale(*bounds_, width_, height_);
    if (!error.empty()) return false;
  }

  return true;
}

bool GeoreferencedPicture::ReadLightness(int y, int count, std::vector<float>& lightness, std::string& error) {
  GDALDatasetH top = datasets_->top();
  if (top == nullptr || y < 0 || count < 1 || y + count > height_) {
    error = "rows outside the picture";
    return false;
  }
  std::size_t size = std::size_t(width_) * std::size_t(count);
  const Datasets& d = *datasets_;
  // Bytes as they are, looked up; other values in double: a Float64 raster
  // may hold values beyond the single range, and its no-data value may differ
  // from its neighbours only there.
  auto readBand = [&](int band, auto& values) {
    using Value = typename std::decay_t<decltype(values)>::value_type;
    values.resize(size);
    CPLErr result = GDALRasterIO(GDALGetRasterBand(top, band), GF_Read, 0, y, width_, count, values.data(), width_,
                                 count, std::is_same_v<Value, double> ? GDT_Float64 : GDT_Byte, 0, 0);
    if (result != CE_None) error = "cannot read rows " + std::to_string(y + 1) + " on (" + LastGdalError("") + ")";
    return result == CE_None;
  };
  std::vector<double> values;
  std::vector<std::uint8_t> bytes;
  lightness.resize(size);
  if (d.bytes && d.colourBands.size() == 1 && d.alphaBand == 0) {
    // Grey bytes, most pictures: each value's lightness is known beforehand.
    if (!readBand(d.colourBands[0], bytes)) return false;
    for (std::size_t at = 0; at < size; ++at) lightness[at] = d.lightnessOfGrey[bytes[at]];
    return true;
  }
  std::vector<double> sum(size, 0.0);
  for (std::size_t i = 0; i < d.colourBands.size(); ++i) {
    if (d.bytes) {
      if (!readBand(d.colourBands[i], bytes)) return false;
      const std::array<double, 256>& share = d.shares[i];
      for (std::size_t at = 0; at < size; ++at) sum[at] += share[bytes[at]];
    } else {
      if (!readBand(d.colourBands[i], values)) return false;
      for (std::size_t at = 0; at < size; ++at) sum[at] += d.ShareOf(i, values[at]);
    }
  }
  // Transparent parts and what a warp adds around the picture show as paper.
  if (d.alphaBand != 0) {
    if (d.bytes) {
      if (!readBand(d.alphaBand, bytes)) return false;
      for (std::size_t at = 0; at < size; ++at) {
        double opacity = d.opacities[bytes[at]];
        sum[at] = sum[at] * opacity + (1.0 - opacity);
      }
    } else {
      if (!readBand(d.alphaBand, values)) return false;
      for (std::size_t at = 0; at < size; ++at) {
        double opacity = d.OpacityOf(values[at]);
        sum[at] = sum[at] * opacity + (1.0 - opacity);
      }
    }
  }
  for (std::size_t at = 0; at < size; ++at) lightness[at] = Datasets::Lightness(sum[at]);
  return true;
}

}  // namespace formats
