#pragma once
#include <gdal_priv.h>

namespace formats {

// A picture whose bands hold fewer than 8 bits a pixel (a 1-bit scan, a
// 4-bit grey PNG, a `-monochrome` export), its values widened to a byte's
// 0 to 255, so that its top value is white and scaling averages grey
// between black and white. Null when no band needs it (or a band is not of
// bytes). The source must outlive it.
GDALDatasetUniquePtr WidenLowBitBands(GDALDatasetH source);

}  // namespace formats
