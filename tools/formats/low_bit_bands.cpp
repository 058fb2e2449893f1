#include "formats/low_bit_bands.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace formats {

namespace {

// The bits a pixel of the band holds, as its driver tells them; 8 for a
// byte band that says nothing.
int BitsOf(GDALRasterBandH band) {
  const char* bits = GDALGetMetadataItem(band, "NBITS", "IMAGE_STRUCTURE");
  const int count = bits != nullptr ? std::atoi(bits) : 8;
  return count >= 1 && count <= 8 ? count : 8;
}

// A band of the source read whole, block by block, with its values spread
// over a byte's range. GDAL's own scaling (a VRT's -scale) hands a reduced
// read on to the source, which averages the narrow values and rounds them
// (half of 0 and 1 is 1): thin black lines vanish. Read here at full size,
// the reduction averages 0 and 255 instead.
class WidenedBand : public GDALRasterBand {
 public:
  WidenedBand(GDALDataset* dataset, int band, GDALRasterBand* source, int bits) : source_(source) {
    poDS = dataset;
    nBand = band;
    eDataType = GDT_Byte;
    nRasterXSize = source->GetXSize();
    nRasterYSize = source->GetYSize();
    source->GetBlockSize(&nBlockXSize, &nBlockYSize);
    const int top = (1 << bits) - 1;
    for (int value = 0; value < 256; ++value) {
      widened_[std::size_t(value)] = std::uint8_t(std::min(255, (std::min(value, top) * 255 + top / 2) / top));
    }
  }

  CPLErr IReadBlock(int blockX, int blockY, void* data) override {
    const int x = blockX * nBlockXSize;
    const int y = blockY * nBlockYSize;
    const int width = std::min(nBlockXSize, nRasterXSize - x);
    const int height = std::min(nBlockYSize, nRasterYSize - y);
    auto* bytes = static_cast<std::uint8_t*>(data);
    const CPLErr read = source_->RasterIO(GF_Read, x, y, width, height, bytes, width, height, GDT_Byte, 1,
                                          GSpacing(nBlockXSize), nullptr);
    if (read != CE_None) return read;
    for (int row = 0; row < height; ++row) {
      std::uint8_t* line = bytes + std::size_t(row) * std::size_t(nBlockXSize);
      for (int column = 0; column < width; ++column) line[column] = widened_[line[column]];
    }
    return CE_None;
  }

  GDALColorInterp GetColorInterpretation() override { return source_->GetColorInterpretation(); }

 private:
  GDALRasterBand* source_;
  std::uint8_t widened_[256];
};

// The source with every band widened; its place on the earth as the source's.
class WidenedDataset : public GDALDataset {
 public:
  explicit WidenedDataset(GDALDataset* source) : source_(source) {
    nRasterXSize = source->GetRasterXSize();
    nRasterYSize = source->GetRasterYSize();
    for (int band = 1; band <= source->GetRasterCount(); ++band) {
      GDALRasterBand* from = source->GetRasterBand(band);
      SetBand(band, new WidenedBand(this, band, from, BitsOf(GDALRasterBand::ToHandle(from))));
    }
  }

  CPLErr GetGeoTransform(double* transform) override { return source_->GetGeoTransform(transform); }
  const OGRSpatialReference* GetSpatialRef() const override { return source_->GetSpatialRef(); }
  int GetGCPCount() override { return source_->GetGCPCount(); }
  const OGRSpatialReference* GetGCPSpatialRef() const override { return source_->GetGCPSpatialRef(); }
  const GDAL_GCP* GetGCPs() override { return source_->GetGCPs(); }

 private:
  GDALDataset* source_;
};

}  // namespace

GDALDatasetUniquePtr WidenLowBitBands(GDALDatasetH source) {
  bool narrow = false;
  for (int band = 1; band <= GDALGetRasterCount(source); ++band) {
    GDALRasterBandH handle = GDALGetRasterBand(source, band);
    if (GDALGetRasterDataType(handle) != GDT_Byte) return nullptr;
    narrow = narrow || BitsOf(handle) < 8;
  }
  if (!narrow) return nullptr;
  return GDALDatasetUniquePtr(new WidenedDataset(GDALDataset::FromHandle(source)));
}

}  // namespace formats
