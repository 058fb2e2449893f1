#pragma once
#include <gdal.h>

#include <array>
#include <string>
#include <vector>

namespace formats {

// Which bands of a picture give its lightness and how: grey alone, or red,
// green and blue weighted by their luma, either with an alpha band that
// fades it to white; a colour band's range from black to white (bytes 0 to
// 255, other values their least to greatest); the grey or red band's no-data
// value.
class LightnessBands {
 public:
  // Chooses the bands of `dataset` and reads their range; false with the
  // reason when GDAL cannot read their values.
  bool Choose(GDALDatasetH dataset, std::string& error);

  // Whether GDAL can average the colour bands' values when the picture is
  // scaled: its averaging overflows beyond the single range.
  bool averageable() const;

  // Whether no pixel of the colour bands holds a value: the picture is all
  // without data.
  bool holdsNoData() const { return holdsNoData_; }

  // Rows y to y+count-1 of `dataset` (the one chosen from, or one scaled from
  // it with the same bands), `width` pixels each, as values from 0 (black)
  // to 1 (white), NaN where there is no data.
  bool Read(GDALDatasetH dataset, int width, int y, int count, std::vector<float>& lightness,
            std::string& error) const;

 private:
  bool IsNoData(double value) const;
  // What value of colour band i adds to the lightness. No data poisons the
  // sum: NaN stays NaN through everything after.
  double ShareOf(std::size_t i, double value) const;
  double OpacityOf(double value) const;
  static float Lightness(double sum);

  std::vector<int> colourBands_;  // one (grey) or three (red, green, blue)
  int alphaBand_ = 0;             // 0: none
  double alphaScale_ = 255.0;
  double low_ = 0.0;  // the colour bands' values for black and white
  double high_ = 255.0;
  bool hasNoData_ = false;
  double noData_ = 0.0;
  bool noDataInSingle_ = false;
  bool holdsNoData_ = false;  // a Float32 band: its values match the no-data value as floats

  // Bands of bytes, the usual picture: each value's share of the lightness
  // (NaN for no data) looked up instead of computed for every pixel.
  bool bytes_ = false;
  std::vector<std::array<double, 256>> shares_;  // per colour band
  std::array<double, 256> opacities_{};
  std::array<float, 256> lightnessOfGrey_{};  // a grey byte band alone: its final lightness
};

}  // namespace formats
