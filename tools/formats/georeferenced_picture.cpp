#include "formats/georeferenced_picture.h"

#include <gdal.h>
#include <ogr_srs_api.h>
#include <cpl_error.h>
#include <cpl_vsi.h>

#include <utility>

#include "formats/control_points.h"
#include "formats/dataset_chain.h"
#include "formats/gdal_setup.h"
#include "formats/lightness_bands.h"
#include "formats/low_bit_bands.h"
#include "formats/picture_georeferencing.h"
#include "formats/virtual_datasets.h"

namespace formats {

namespace {

// What a stage of the chain gives for the dataset before it: the dataset
// after it (none when the one before serves as it is), or why the picture
// cannot be made a map; and what it changed, for the user.
struct Step {
  GDALDatasetUniquePtr next;
  std::string error;
  std::string change;
};

Step Failed(std::string error) {
  Step step;
  step.error = std::move(error);
  return step;
}

bool HasGeoTransform(GDALDatasetH dataset, double transform[6]) {
  if (GDALGetGeoTransform(dataset, transform) != CE_None) return false;
  // GDAL answers with the identity for a picture it knows nothing about.
  return !(transform[0] == 0 && transform[1] == 1 && transform[2] == 0 && transform[3] == 0 && transform[4] == 0 &&
           transform[5] == 1);
}

std::string SpatialReferenceName(OGRSpatialReferenceH reference) {
  const char* name = reference != nullptr ? OSRGetName(reference) : nullptr;
  return name != nullptr ? name : "its own projection";
}

PixelSize SizeOf(GDALDatasetH dataset) { return {GDALGetRasterXSize(dataset), GDALGetRasterYSize(dataset)}; }

// The file, if it holds a raster picture.
Step OpenRaster(const std::string& path) {
  GDALDatasetUniquePtr file(
      GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  if (!file) {
    VSIStatBufL status;
    if (VSIStatL(path.c_str(), &status) != 0) return Failed("no such file");
    return Failed("not a picture that GDAL can read (" + LastGdalError("unknown format") + ")");
  }
  if (file->GetRasterCount() == 0 || file->GetRasterXSize() < 1 || file->GetRasterYSize() < 1) {
    return Failed("holds no raster picture");
  }
  Step step;
  step.next = std::move(file);
  return step;
}

// A palette picture is read as the colours of its entries: averaging and
// warping are done on colours, never on entry numbers.
Step ExpandPalette(GDALDatasetH source) {
  GDALRasterBandH first = GDALGetRasterBand(source, 1);
  if (GDALGetRasterColorTable(first) == nullptr || GDALGetRasterColorInterpretation(first) != GCI_PaletteIndex) {
    return {};
  }
  Step step;
  step.next = TranslateToVirtual(source, GdalArguments{"-of", "VRT", "-b", "1", "-expand", "rgba"});
  if (!step.next) return Failed("cannot read its palette (" + LastGdalError("GDAL refused") + ")");
  return step;
}

// Bands of fewer than 8 bits a pixel, as bytes from black to white.
Step WidenLowBits(GDALDatasetH source) {
  Step step;
  step.next = WidenLowBitBands(source);
  return step;
}

// A picture georeferenced in another projection, rotated or tied by control
// points, warped so that degrees of latitude and longitude run along its
// columns and rows; refused when its georeferencing cannot be a map's.
Step WarpToLatLon(GDALDatasetH source) {
  double transform[6];
  bool hasTransform = HasGeoTransform(source, transform);
  bool hasControlPoints = GDALGetGCPCount(source) > 0;
  if (hasTransform) {
    std::string fault = FaultOfGeoTransform(transform);
    if (!fault.empty()) return Failed(fault);
  }
  if (!hasTransform && !hasControlPoints) return {};
  OGRSpatialReferenceH reference = hasTransform ? GDALGetSpatialRef(source) : GDALGetGCPSpatialRef(source);
  PixelSize size = SizeOf(source);
  bool geographic = reference != nullptr ? OSRIsGeographic(reference) != 0
                                         : hasTransform && LooksLikeDegrees(transform, size.width, size.height);
  if (reference == nullptr && !geographic) {
    return Failed("is georeferenced without a coordinate system, in numbers that are not degrees; give --bounds");
  }
  bool northUp = hasTransform && transform[2] == 0 && transform[4] == 0 && transform[1] > 0 && transform[5] < 0;
  if (geographic && northUp) return {};
  GdalArguments warp{"-of", "VRT", "-t_srs", "EPSG:4326", "-r", "bilinear", "-dstalpha"};
  if (reference == nullptr) {
    warp.Add("-s_srs");
    warp.Add("EPSG:4326");
  }
  Step step;
  step.next = WarpToVirtual(source, warp);
  if (!step.next) return Failed("cannot be warped to latitude/longitude (" + LastGdalError("GDAL refused") + ")");
  step.change = geographic ? "turned north-up" : "warped from " + SpatialReferenceName(reference) + " to latitude/longitude";
  return step;
}

// The edges of a north-up picture in latitude and longitude, from its
// geotransform; none when it has none. False when they cannot be a map's.
bool ReadEdges(GDALDatasetH dataset, std::optional<LatLonBounds>& edges, std::string& error) {
  double transform[6];
  if (!HasGeoTransform(dataset, transform)) return true;
  PixelSize size = SizeOf(dataset);
  edges = LatLonBounds{transform[0], transform[3] + size.height * transform[5],
                       transform[0] + size.width * transform[1], transform[3]};
  error = FaultOfEdges(*edges);
  if (error.empty()) error = FaultOfScale(*edges, size.width, size.height);
  return error.empty();
}

// The picture brought to the size the request asks for.
Step ScaleToRequest(GDALDatasetH source, const std::optional<LatLonBounds>& edges, const PictureRequest& request,
                    bool averageable) {
  PixelSize before = SizeOf(source);
  PixelSize after = SizeForRequest(before, edges, request);
  if (after.width == before.width && after.height == before.height) return {};
  // GDAL's averaging overflows on values beyond the single range (it gives
  // infinities); the nearest pixel keeps them.
  Step step;
  step.next = TranslateToVirtual(source, GdalArguments{"-of", "VRT", "-outsize", std::to_string(after.width),
                                                       std::to_string(after.height), "-r",
                                                       averageable ? "average" : "nearest"});
  if (!step.next) return Failed("cannot be scaled (" + LastGdalError("GDAL refused") + ")");
  step.change = (request.screenPixelHeight ? "resampled from " : "scaled from ") + std::to_string(before.width) + "x" +
                std::to_string(before.height) + " to " + std::to_string(after.width) + "x" +
                std::to_string(after.height) + " pixels";
  if (request.screenPixelHeight) {
    step.change += " to keep its shape on a screen whose pixels are " + ShownNumber(*request.screenPixelHeight) +
                   " times as tall as wide";
  }
  return step;
}

}  // namespace

struct GeoreferencedPicture::Opened {
  DatasetChain chain;
  LightnessBands bands;
};

GeoreferencedPicture::GeoreferencedPicture() = default;

GeoreferencedPicture::~GeoreferencedPicture() = default;

bool GeoreferencedPicture::Open(const std::string& path, const PictureRequest& request, std::string& error) {
  SetUpGdal();
  CPLErrorReset();
  opened_.reset();
  width_ = 0;
  height_ = 0;
  bounds_.reset();
  changes_.clear();

  auto opened = std::make_unique<Opened>();
  std::string changes;
  // Each stage over the newest dataset of the chain.
  auto take = [&](Step step) {
    if (!step.error.empty()) {
      error = std::move(step.error);
      return false;
    }
    if (step.next) opened->chain.Add(std::move(step.next));
    if (!step.change.empty()) changes = changes.empty() ? step.change : changes + ", " + step.change;
    return true;
  };
  if (!take(OpenRaster(path)) || !take(ExpandPalette(opened->chain.top())) ||
      !take(WidenLowBits(opened->chain.top()))) {
    return false;
  }
  // The user's edges take the place of whatever georeferencing the file has.
  std::optional<LatLonBounds> edges = request.bounds;
  if (!request.controlPoints.empty()) {
    Step tied;
    if (!TieToControlPoints(opened->chain, request.controlPoints, request.thinPlateSpline, edges, tied.change,
                            tied.error)) {
      error = tied.error;
      return false;
    }
    if (!take(std::move(tied)) || (!edges && !ReadEdges(opened->chain.top(), edges, error))) return false;
  } else if (!request.bounds) {
    if (!take(WarpToLatLon(opened->chain.top())) || !ReadEdges(opened->chain.top(), edges, error)) return false;
  }
  // The bands and their range from the picture before any scaling: the
  // scaling must know whether it can average the values.
  if (!opened->bands.Choose(opened->chain.top(), error)) return false;
  if (opened->bands.holdsNoData()) {
    const std::string white = "holds no data at all: the map is all white";
    changes = changes.empty() ? white : changes + ", " + white;
  }
  if (!take(ScaleToRequest(opened->chain.top(), edges, request, opened->bands.averageable()))) return false;
  PixelSize size = SizeOf(opened->chain.top());
  if (edges) {
    error = FaultOfScale(*edges, size.width, size.height);
    if (!error.empty()) return false;
  }

  opened_ = std::move(opened);
  width_ = size.width;
  height_ = size.height;
  bounds_ = edges;
  changes_ = std::move(changes);
  return true;
}

bool GeoreferencedPicture::ReadLightness(int y, int count, std::vector<float>& lightness, std::string& error) {
  if (!opened_ || y < 0 || count < 1 || y + count > height_) {
    error = "rows outside the picture";
    return false;
  }
  return opened_->bands.Read(opened_->chain.top(), width_, y, count, lightness, error);
}

}  // namespace formats
