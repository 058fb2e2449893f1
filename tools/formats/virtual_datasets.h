#pragma once
#include <gdal_priv.h>

#include <initializer_list>
#include <string>

namespace formats {

// A list of arguments as GDAL's utility functions take them.
class GdalArguments {
 public:
  explicit GdalArguments(std::initializer_list<std::string> words);
  ~GdalArguments();
  GdalArguments(const GdalArguments&) = delete;
  GdalArguments& operator=(const GdalArguments&) = delete;
  void Add(const std::string& word);
  char** list() const { return list_; }

 private:
  char** list_ = nullptr;
};

// Virtual datasets of GDAL's translate and warp utilities over `source`
// (nothing is computed before their rows are read; `source` must outlive
// them). Null when GDAL refuses, its reason in LastGdalError.
GDALDatasetUniquePtr TranslateToVirtual(GDALDatasetH source, const GdalArguments& arguments);
GDALDatasetUniquePtr WarpToVirtual(GDALDatasetH source, const GdalArguments& arguments);

}  // namespace formats
