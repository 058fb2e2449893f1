#pragma once
#include <cstdint>
#include <vector>

namespace formats {

// Floyd-Steinberg error diffusion of a picture, one row at a time from the
// top: each pixel becomes lit or dark, and what that choice was off by goes to
// the neighbours not yet chosen (7/16 right, 3/16 below left, 5/16 below,
// 1/16 below right), so the share of lit pixels in any patch follows the
// lightness of the patch. Pure black and pure white come out exact.
class ErrorDiffusion {
 public:
  explicit ErrorDiffusion(int width);

  // lightness: `width` values from 0 (black) to 1 (white), NaN where the
  // picture has no data; lit: `width` bytes, 1 for a lit pixel (light), 0 for
  // a dark one. A pixel without data is lit, as paper, and neither takes in
  // nor passes on any error: a hole in the data leaves no trace around it.
  void DitherRow(const float* lightness, std::uint8_t* lit);
  // `rows` rows one after the other, `width` values (and bytes) each: the
  // same as as many calls of DitherRow, only faster.
  void DitherRows(const float* lightness, std::uint8_t* lit, int rows);

 private:
  // Rows dithered side by side (see DitherRows).
  static constexpr int kRowsInFlight = 4;

  int width_;
  // The errors carried into the current row (the first) and into each row
  // after it that is dithered at the same time, with one spare entry at each
  // side so that the edges need no tests.
  std::vector<std::vector<float>> errors_;
};

}  // namespace formats
