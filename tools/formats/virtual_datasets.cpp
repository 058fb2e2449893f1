/*
 * Runs GDAL's translate and warp utilities in-process: words gathered in a GdalArguments become an
 * options object, the utility runs on the source with an empty destination name, and the caller
 * owns the result.
 */
#include "formats/virtual_datasets.h"

#include <gdal_utils.h>
#include <cpl_string.h>

namespace formats {

GdalArguments::GdalArguments(std::initializer_list<std::string> words) {
  for (const std::string& word : words) Add(word);
}

GdalArguments::~GdalArguments() { CSLDestroy(list_); }

// CSLAddString may move the array as it grows, so its result replaces list_, and a pointer taken
// from list() earlier may no longer hold.
void GdalArguments::Add(const std::string& word) { list_ = CSLAddString(list_, word.c_str()); }

GDALDatasetUniquePtr TranslateToVirtual(GDALDatasetH source, const GdalArguments& arguments) {
  GDALTranslateOptions* options = GDALTranslateOptionsNew(arguments.list(), nullptr);
  if (options == nullptr) return nullptr;
  int usageError = 0;
  GDALDatasetH result = GDALTranslate("", source, options, &usageError);
  // Freed before the result is looked at, so success and refusal both release the options.
  GDALTranslateOptionsFree(options);
  return GDALDatasetUniquePtr(GDALDataset::FromHandle(result));
}

GDALDatasetUniquePtr WarpToVirtual(GDALDatasetH source, const GdalArguments& arguments) {
  GDALWarpAppOptions* options = GDALWarpAppOptionsNew(arguments.list(), nullptr);
  if (options == nullptr) return nullptr;
  int usageError = 0;
  GDALDatasetH sources[1] = {source};
  GDALDatasetH result = GDALWarp("", nullptr, 1, sources, options, &usageError);
  GDALWarpAppOptionsFree(options);
  return GDALDatasetUniquePtr(GDALDataset::FromHandle(result));
}

}  // namespace formats
