#include "formats/georeferenced_picture.h"

#include <gdal.h>
#include <gdal_utils.h>
#include <ogr_srs_api.h>
#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <mutex>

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

std::string SpatialReferenceName(OGRSpatialReferenceH reference) {
  const char* name = reference != nullptr ? OSRGetName(reference) : nullptr;
  return name != nullptr ? name : "its own projection";
}

float ScaleOfAlpha(GDALDataType type) {
  switch (type) {
    case GDT_Byte: return 255.0f;
    case GDT_UInt16: return 65535.0f;
    default: return 1.0f;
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
  float alphaScale = 255.0f;
  double low = 0.0;              // the colour bands' values for black and white
  double high = 255.0;
  bool hasNoData = false;
  double noData = 0.0;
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
  double scale = std::min({1.0, double(request.maxWidth) / width, double(request.maxHeight) / height});
  if (scale < 1.0) {
    int scaledWidth = std::max(1, int(std::floor(width * scale)));
    int scaledHeight = std::max(1, std::min(request.maxHeight, int(std::lround(double(height) * scaledWidth / width))));
    GDALDatasetH scaled = TranslateToVirtual(
        chain.back(), Arguments{"-of", "VRT", "-outsize", std::to_string(scaledWidth), std::to_string(scaledHeight),
                                "-r", "average"});
    if (scaled == nullptr) {
      error = "cannot be scaled down (" + LastGdalError("GDAL refused") + ")";
      return false;
    }
    chain.push_back(scaled);
    std::string scaling = "scaled from " + std::to_string(width) + "x" + std::to_string(height) + " to " +
                          std::to_string(scaledWidth) + "x" + std::to_string(scaledHeight) + " pixels";
    changes_ = changes_.empty() ? scaling : changes_ + ", " + scaling;
    width = scaledWidth;
    height = scaledHeight;
  }
  width_ = width;
  height_ = height;

  if (request.bounds) {
    bounds_ = *request.bounds;
  } else {
    double transform[6];
    if (HasGeoTransform(chain.back(), transform)) {
      bounds_ = LatLonBounds{transform[0], transform[3] + height * transform[5], transform[0] + width * transform[1],
                             transform[3]};
    }
  }

  // Which bands give the lightness.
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
  return true;
}

bool GeoreferencedPicture::ReadLightness(int y, int count, std::vector<float>& lightness, std::string& error) {
  GDALDatasetH top = datasets_->top();
  if (top == nullptr || y < 0 || count < 1 || y + count > height_) {
    error = "rows outside the picture";
    return false;
  }
  std::size_t size = std::size_t(width_) * std::size_t(count);
  auto readBand = [&](int band, std::vector<float>& values) {
    values.resize(size);
    CPLErr result = GDALRasterIO(GDALGetRasterBand(top, band), GF_Read, 0, y, width_, count, values.data(), width_,
                                 count, GDT_Float32, 0, 0);
    if (result != CE_None) error = "cannot read rows " + std::to_string(y + 1) + " on (" + LastGdalError("") + ")";
    return result == CE_None;
  };
  const Datasets& d = *datasets_;
  std::vector<float> band;
  lightness.assign(size, 0.0f);
  std::vector<bool> missing(size, false);
  const float weights[3] = {0.299f, 0.587f, 0.114f};  // luma of red, green and blue
  for (std::size_t i = 0; i < d.colourBands.size(); ++i) {
    if (!readBand(d.colourBands[i], band)) return false;
    float weight = d.colourBands.size() == 3 ? weights[i] : 1.0f;
    for (std::size_t at = 0; at < size; ++at) {
      if (i == 0 && d.hasNoData && band[at] == float(d.noData)) missing[at] = true;
      lightness[at] += weight * float((band[at] - d.low) / (d.high - d.low));
    }
  }
  // Transparent parts, no-data and what a warp adds around the picture show
  // as paper.
  if (d.alphaBand != 0) {
    if (!readBand(d.alphaBand, band)) return false;
    for (std::size_t at = 0; at < size; ++at) {
      float opacity = std::clamp(band[at] / d.alphaScale, 0.0f, 1.0f);
      lightness[at] = lightness[at] * opacity + (1.0f - opacity);
    }
  }
  for (std::size_t at = 0; at < size; ++at) {
    lightness[at] = missing[at] ? 1.0f : std::clamp(lightness[at], 0.0f, 1.0f);
  }
  return true;
}

}  // namespace formats
