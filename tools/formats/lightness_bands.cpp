#include "formats/lightness_bands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

#include <cpl_error.h>

#include "formats/gdal_setup.h"
#include "formats/picture_georeferencing.h"

namespace formats {

namespace {

double ScaleOfAlpha(GDALDataType type) {
  switch (type) {
    case GDT_Byte: return 255.0;
    case GDT_UInt16: return 65535.0;
    default: return 1.0;
  }
}

// Whether the band's every pixel is without data, as GDAL found when it
// looked for the least and greatest value.
bool HoldsNoValue(GDALRasterBandH band) {
  CPLErrorReset();
  double range[2];
  if (GDALComputeRasterMinMax(band, FALSE, range) == CE_None) return false;
  return std::string(CPLGetLastErrorMsg()).find("no valid pixels") != std::string::npos;
}

}  // namespace

bool LightnessBands::Choose(GDALDatasetH dataset, std::string& error) {
  *this = LightnessBands();
  int bandCount = GDALGetRasterCount(dataset);
  std::vector<int> colour;
  for (int band = 1; band <= bandCount; ++band) {
    GDALRasterBandH handle = GDALGetRasterBand(dataset, band);
    if (GDALGetRasterColorInterpretation(handle) == GCI_AlphaBand ||
        (band == 4 && bandCount == 4 && colour.size() == 3) || (band == 2 && bandCount == 2)) {
      if (alphaBand_ == 0) {
        alphaBand_ = band;
        alphaScale_ = ScaleOfAlpha(GDALGetRasterDataType(handle));
      }
    } else if (colour.size() < 3) {
      colour.push_back(band);
    }
  }
  if (colour.size() == 2 || colour.empty()) colour.resize(1, 1);
  colourBands_ = colour;
  GDALRasterBandH greyOrRed = GDALGetRasterBand(dataset, colour.front());
  int hasNoData = 0;
  noData_ = GDALGetRasterNoDataValue(greyOrRed, &hasNoData);
  hasNoData_ = hasNoData != 0;
  noDataInSingle_ = GDALGetRasterDataType(greyOrRed) == GDT_Float32;
  if (GDALGetRasterDataType(greyOrRed) != GDT_Byte) {
    // Elevations, reflectances and the like: their range is what there is.
    double low = HUGE_VAL;
    double high = -HUGE_VAL;
    for (int band : colour) {
      double range[2];
      // A sample may miss the few values of a picture that is mostly
      // without data: then every value is looked at.
      GDALRasterBandH handle = GDALGetRasterBand(dataset, band);
      if (GDALComputeRasterMinMax(handle, TRUE, range) != CE_None &&
          GDALComputeRasterMinMax(handle, FALSE, range) != CE_None) {
        if (!HoldsNoValue(handle)) {
          error = "cannot read its values (" + LastGdalError("GDAL refused") + ")";
          return false;
        }
        continue;
      }
      low = std::min(low, range[0]);
      high = std::max(high, range[1]);
    }
    // Without a single value the picture is all paper, whatever its range.
    holdsNoData_ = low > high;
    low_ = holdsNoData_ ? 0.0 : low;
    high_ = holdsNoData_ ? 1.0 : high > low ? high : low + 1.0;
  }
  bytes_ = true;
  for (int band : colour) bytes_ = bytes_ && GDALGetRasterDataType(GDALGetRasterBand(dataset, band)) == GDT_Byte;
  if (alphaBand_ != 0) bytes_ = bytes_ && GDALGetRasterDataType(GDALGetRasterBand(dataset, alphaBand_)) == GDT_Byte;
  if (bytes_) {
    shares_.resize(colour.size());
    for (std::size_t i = 0; i < colour.size(); ++i) {
      for (int value = 0; value < 256; ++value) shares_[i][std::size_t(value)] = ShareOf(i, value);
    }
    for (int value = 0; value < 256; ++value) {
      opacities_[std::size_t(value)] = OpacityOf(value);
      lightnessOfGrey_[std::size_t(value)] = Lightness(shares_[0][std::size_t(value)]);
    }
  }
  return true;
}

bool LightnessBands::averageable() const { return low_ >= -kLargestSingle && high_ <= kLargestSingle; }

bool LightnessBands::IsNoData(double value) const {
  return std::isnan(value) || (noDataInSingle_ ? float(value) == float(noData_) : value == noData_);
}

double LightnessBands::ShareOf(std::size_t i, double value) const {
  static constexpr double kLuma[3] = {0.299, 0.587, 0.114};  // of red, green and blue
  double weight = colourBands_.size() == 3 ? kLuma[i] : 1.0;
  if (i == 0 && hasNoData_ && IsNoData(value)) value = NAN;
  return weight * ((value - low_) / (high_ - low_));
}

double LightnessBands::OpacityOf(double value) const { return std::clamp(value / alphaScale_, 0.0, 1.0); }

float LightnessBands::Lightness(double sum) { return std::isnan(sum) ? NAN : float(std::clamp(sum, 0.0, 1.0)); }

bool LightnessBands::Read(GDALDatasetH dataset, int width, int y, int count, std::vector<float>& lightness,
                          std::string& error) const {
  std::size_t size = std::size_t(width) * std::size_t(count);
  // Bytes as they are, looked up; other values in double: a Float64 raster
  // may hold values beyond the single range, and its no-data value may differ
  // from its neighbours only there.
  auto readBand = [&](int band, auto& values) {
    using Value = typename std::decay_t<decltype(values)>::value_type;
    values.resize(size);
    CPLErr result = GDALRasterIO(GDALGetRasterBand(dataset, band), GF_Read, 0, y, width, count, values.data(), width,
                                 count, std::is_same_v<Value, double> ? GDT_Float64 : GDT_Byte, 0, 0);
    if (result != CE_None) error = "cannot read rows " + std::to_string(y + 1) + " on (" + LastGdalError("") + ")";
    return result == CE_None;
  };
  std::vector<double> values;
  std::vector<std::uint8_t> bytes;
  lightness.resize(size);
  if (bytes_ && colourBands_.size() == 1 && alphaBand_ == 0) {
    // Grey bytes, most pictures: each value's lightness is known beforehand.
    if (!readBand(colourBands_[0], bytes)) return false;
    for (std::size_t at = 0; at < size; ++at) lightness[at] = lightnessOfGrey_[bytes[at]];
    return true;
  }
  std::vector<double> sum(size, 0.0);
  for (std::size_t i = 0; i < colourBands_.size(); ++i) {
    if (bytes_) {
      if (!readBand(colourBands_[i], bytes)) return false;
      const std::array<double, 256>& share = shares_[i];
      for (std::size_t at = 0; at < size; ++at) sum[at] += share[bytes[at]];
    } else {
      if (!readBand(colourBands_[i], values)) return false;
      for (std::size_t at = 0; at < size; ++at) sum[at] += ShareOf(i, values[at]);
    }
  }
  // Transparent parts and what a warp adds around the picture show as paper.
  if (alphaBand_ != 0) {
    if (bytes_) {
      if (!readBand(alphaBand_, bytes)) return false;
      for (std::size_t at = 0; at < size; ++at) {
        double opacity = opacities_[bytes[at]];
        sum[at] = sum[at] * opacity + (1.0 - opacity);
      }
    } else {
      if (!readBand(alphaBand_, values)) return false;
      for (std::size_t at = 0; at < size; ++at) {
        double opacity = OpacityOf(values[at]);
        sum[at] = sum[at] * opacity + (1.0 - opacity);
      }
    }
  }
  for (std::size_t at = 0; at < size; ++at) lightness[at] = Lightness(sum[at]);
  return true;
}

}  // namespace formats
