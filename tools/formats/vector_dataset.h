#pragma once
#include <gdal.h>
#include <gdal_priv.h>

#include <memory>
#include <string>

#include "formats/gdal_setup.h"

namespace formats {

// A vector dataset of GDAL's, closed with the object.
using VectorDataset = GDALDatasetUniquePtr;

// Opens path read-only as vector data (only through the named drivers when
// drivers is not null, with the open options given); null when GDAL cannot.
inline VectorDataset OpenVectorDataset(const std::string& path, const char* const* drivers = nullptr,
                                       const char* const* options = nullptr) {
  SetUpGdal();
  return VectorDataset(
      GDALDataset::FromHandle(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, options, nullptr)));
}

}  // namespace formats
