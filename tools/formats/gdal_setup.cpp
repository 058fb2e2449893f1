#include "formats/gdal_setup.h"

#include <gdal.h>
#include <cpl_error.h>

#include <cstdint>
#include <mutex>

namespace formats {

void SetUpGdal() {
  static std::once_flag once;
  std::call_once(once, [] {
    GDALAllRegister();
    CPLSetErrorHandler(CPLQuietErrorHandler);
    // A picture is read a strip at a time, each row once: a small cache
    // serves that as well as GDAL's default share of the memory would.
    GDALSetCacheMax64(std::int64_t(16) << 20);
  });
}

std::string LastGdalError(const std::string& otherwise) {
  const char* message = CPLGetLastErrorMsg();
  return message != nullptr && *message != '\0' ? std::string(message) : otherwise;
}

}  // namespace formats
