#pragma once
// Pictures for the map maker's tests, written through GDAL as a user's
// software would write them: PNG, GeoTIFF, world files.
#include <gdal.h>
#include <ogr_srs_api.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace tools_testing {

// The coordinate system of EPSG's number `epsg` (4326: latitude/longitude).
inline void SetCoordinateSystem(GDALDatasetH dataset, int epsg) {
  OGRSpatialReferenceH reference = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(reference, epsg);
  GDALSetSpatialRef(dataset, reference);
  OSRDestroySpatialReference(reference);
}

// Bands of `width` by `height` bytes each (grey; red, green, blue; ... alpha last).
struct Raster {
  int width = 0;
  int height = 0;
  std::vector<std::vector<std::uint8_t>> bands;
  // West, pixel width, 0, north, 0, minus pixel height: a north-up picture.
  std::optional<std::vector<double>> geoTransform;
  int epsg = 0;  // 0: no coordinate system
};

// Writes the raster with GDAL's driver ("PNG", "GTiff"); false when GDAL refused.
inline bool WriteRaster(const std::string& path, const char* driverName, const Raster& raster) {
  GDALAllRegister();
  GDALDriverH memory = GDALGetDriverByName("MEM");
  GDALDriverH driver = GDALGetDriverByName(driverName);
  if (memory == nullptr || driver == nullptr) return false;
  GDALDatasetH dataset =
      GDALCreate(memory, "", raster.width, raster.height, int(raster.bands.size()), GDT_Byte, nullptr);
  if (dataset == nullptr) return false;
  bool ok = true;
  for (std::size_t band = 0; band < raster.bands.size(); ++band) {
    GDALRasterBandH handle = GDALGetRasterBand(dataset, int(band) + 1);
    ok = ok && GDALRasterIO(handle, GF_Write, 0, 0, raster.width, raster.height,
                            const_cast<std::uint8_t*>(raster.bands[band].data()), raster.width, raster.height,
                            GDT_Byte, 0, 0) == CE_None;
    if (raster.bands.size() == 2 && band == 1) GDALSetRasterColorInterpretation(handle, GCI_AlphaBand);
    if (raster.bands.size() == 4 && band == 3) GDALSetRasterColorInterpretation(handle, GCI_AlphaBand);
  }
  if (raster.geoTransform) GDALSetGeoTransform(dataset, const_cast<double*>(raster.geoTransform->data()));
  if (raster.epsg != 0) SetCoordinateSystem(dataset, raster.epsg);
  GDALDatasetH written = ok ? GDALCreateCopy(driver, path.c_str(), dataset, FALSE, nullptr, nullptr, nullptr) : nullptr;
  if (written != nullptr) GDALClose(written);
  GDALClose(dataset);
  return written != nullptr;
}

// One band of numbers in GDAL's type `type` (GDT_Float32, GDT_Float64,
// GDT_Int16 ...), written as a GeoTIFF, as elevation and satellite data come.
struct NumberRaster {
  int width = 0;
  int height = 0;
  GDALDataType type = GDT_Float32;
  std::vector<double> values;  // row after row
  std::optional<double> noData;
  std::optional<std::vector<double>> geoTransform;
  int epsg = 0;
};

inline bool WriteNumberRaster(const std::string& path, const NumberRaster& raster) {
  GDALAllRegister();
  GDALDriverH driver = GDALGetDriverByName("GTiff");
  if (driver == nullptr) return false;
  GDALDatasetH dataset = GDALCreate(driver, path.c_str(), raster.width, raster.height, 1, raster.type, nullptr);
  if (dataset == nullptr) return false;
  GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
  if (raster.noData) GDALSetRasterNoDataValue(band, *raster.noData);
  if (raster.geoTransform) GDALSetGeoTransform(dataset, const_cast<double*>(raster.geoTransform->data()));
  if (raster.epsg != 0) SetCoordinateSystem(dataset, raster.epsg);
  bool ok = GDALRasterIO(band, GF_Write, 0, 0, raster.width, raster.height, const_cast<double*>(raster.values.data()),
                         raster.width, raster.height, GDT_Float64, 0, 0) == CE_None;
  GDALClose(dataset);
  return ok;
}

// A world file: pixel width, two rotations, minus pixel height, then the
// centre of the top left pixel.
inline void WriteWorldFile(const std::string& path, double west, double north, double pixelWidth,
                           double pixelHeight) {
  std::ofstream out(path);
  out.precision(12);
  out << pixelWidth << "\n0\n0\n" << -pixelHeight << "\n" << west + pixelWidth / 2 << "\n"
      << north - pixelHeight / 2 << "\n";
}

}  // namespace tools_testing
