#include "formats/low_bit_bands.h"

#include <cstdlib>

#include "formats/gdal_setup.h"
#include "formats/virtual_datasets.h"

namespace formats {

namespace {

// The bits a pixel of the band holds, as its driver tells them; 8 for a
// byte band that says nothing.
int BitsOf(GDALRasterBandH band) {
  const char* bits = GDALGetMetadataItem(band, "NBITS", "IMAGE_STRUCTURE");
  const int count = bits != nullptr ? std::atoi(bits) : 8;
  return count >= 1 && count <= 8 ? count : 8;
}

}  // namespace

GDALDatasetUniquePtr WidenLowBitBands(GDALDatasetH source, std::string& error) {
  GdalArguments widen{"-of", "VRT", "-ot", "Byte"};
  bool narrow = false;
  for (int band = 1; band <= GDALGetRasterCount(source); ++band) {
    GDALRasterBandH handle = GDALGetRasterBand(source, band);
    const int bits = BitsOf(handle);
    if (GDALGetRasterDataType(handle) != GDT_Byte || bits == 8) continue;
    narrow = true;
    for (const std::string& word :
         {"-scale_" + std::to_string(band), std::string("0"), std::to_string((1 << bits) - 1), std::string("0"),
          std::string("255")}) {
      widen.Add(word);
    }
  }
  if (!narrow) return nullptr;
  GDALDatasetUniquePtr widened = TranslateToVirtual(source, widen);
  if (!widened) error = "cannot read its values (" + LastGdalError("GDAL refused") + ")";
  return widened;
}

}  // namespace formats
