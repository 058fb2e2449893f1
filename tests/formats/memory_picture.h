#pragma once
// Pictures made in memory for the readers of this folder: built in GDAL's
// MEM driver and copied as a GeoTIFF into GDAL's in-memory file system
// (/vsimem/), where a reader opens them by name as it would a user's file.
#include <gdal.h>
#include <ogr_srs_api.h>
#include <cpl_vsi.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "formats/gdal_setup.h"

namespace formats_testing {

struct MemoryPicture {
  int width = 1;
  int height = 1;
  GDALDataType type = GDT_Byte;
  std::vector<std::vector<double>> bands{};  // each row after row
  bool lastBandIsAlpha = false;
  std::vector<std::array<short, 4>> palette{};  // red, green, blue, alpha of each entry; empty: none
  std::optional<double> noData{};             // of every band
  std::vector<double> geoTransform{};         // GDAL's six numbers; empty: none
  int epsg = 0;                               // 0: no coordinate system
  // GDAL's driver of the file: a GeoTIFF's palette has no alpha, a PNG's has.
  std::string driver = "GTiff";
};

// The picture as a file in /vsimem/, removed with the object; path() is
// empty when GDAL refused to make it.
class MemoryFile {
 public:
  explicit MemoryFile(const MemoryPicture& picture) {
    formats::SetUpGdal();
    static int made = 0;
    std::string name = "/vsimem/picture" + std::to_string(++made) + (picture.driver == "PNG" ? ".png" : ".tif");
    GDALDatasetH memory = GDALCreate(GDALGetDriverByName("MEM"), "", picture.width, picture.height,
                                     int(picture.bands.size()), picture.type, nullptr);
    if (memory == nullptr) return;
    bool ok = true;
    for (std::size_t band = 0; band < picture.bands.size(); ++band) {
      GDALRasterBandH handle = GDALGetRasterBand(memory, int(band) + 1);
      std::vector<double> values = picture.bands[band];
      ok = ok && values.size() == std::size_t(picture.width) * std::size_t(picture.height) &&
           GDALRasterIO(handle, GF_Write, 0, 0, picture.width, picture.height, values.data(), picture.width,
                        picture.height, GDT_Float64, 0, 0) == CE_None;
      if (picture.noData) GDALSetRasterNoDataValue(handle, *picture.noData);
      if (picture.lastBandIsAlpha && band + 1 == picture.bands.size()) {
        GDALSetRasterColorInterpretation(handle, GCI_AlphaBand);
      }
    }
    if (!picture.palette.empty()) {
      GDALColorTableH table = GDALCreateColorTable(GPI_RGB);
      for (std::size_t entry = 0; entry < picture.palette.size(); ++entry) {
        const std::array<short, 4>& c = picture.palette[entry];
        GDALColorEntry colour{c[0], c[1], c[2], c[3]};
        GDALSetColorEntry(table, int(entry), &colour);
      }
      GDALSetRasterColorTable(GDALGetRasterBand(memory, 1), table);
      GDALSetRasterColorInterpretation(GDALGetRasterBand(memory, 1), GCI_PaletteIndex);
      GDALDestroyColorTable(table);
    }
    if (!picture.geoTransform.empty()) GDALSetGeoTransform(memory, const_cast<double*>(picture.geoTransform.data()));
    if (picture.epsg != 0) {
      OGRSpatialReferenceH reference = OSRNewSpatialReference(nullptr);
      OSRImportFromEPSG(reference, picture.epsg);
      GDALSetSpatialRef(memory, reference);
      OSRDestroySpatialReference(reference);
    }
    GDALDatasetH file =
        ok ? GDALCreateCopy(GDALGetDriverByName(picture.driver.c_str()), name.c_str(), memory, FALSE, nullptr, nullptr, nullptr)
           : nullptr;
    if (file != nullptr) {
      GDALClose(file);
      path_ = name;
    }
    GDALClose(memory);
  }
  // Any bytes, as a file that is no picture.
  explicit MemoryFile(const std::string& bytes) {
    static int made = 0;
    path_ = "/vsimem/bytes" + std::to_string(++made) + ".tif";
    VSILFILE* file = VSIFOpenL(path_.c_str(), "wb");
    VSIFWriteL(bytes.data(), 1, bytes.size(), file);
    VSIFCloseL(file);
  }
  ~MemoryFile() {
    if (!path_.empty()) VSIUnlink(path_.c_str());
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace formats_testing
