#include "formats/error_diffusion.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace formats {

namespace {

// 1 when a pixel that wants this lightness is lit, else 0, without a branch:
// on a busy picture either is as likely, and a mispredicted jump costs more
// than the whole pixel. The comparison's mask stays among the floating-point
// registers, where the error is computed next.
inline float LitValue(float wanted) {
#if defined(__SSE2__)
  const __m128 value = _mm_set_ss(wanted);
  return _mm_cvtss_f32(_mm_and_ps(_mm_cmpge_ss(value, _mm_set_ss(0.5f)), _mm_set_ss(1.0f)));
#else
  return wanted >= 0.5f ? 1.0f : 0.0f;
#endif
}

// One row on its way: the errors bound for its right neighbour and for the
// three pixels below stay in registers until each is complete, and every
// entry of the next row's errors is written once. No entry is read back right
// after it was stored, which would hold each pixel up behind the one before.
struct RowInFlight {
  const float* lightness;
  std::uint8_t* lit;
  const float* carried;  // entry x: error carried into pixel x from the row above
  float* below;          // entry x: error for pixel x of the row below
  float right = 0.0f;      // error for the next pixel of this row
  float belowLeft = 0.0f;  // the row below's pixel x-1, still waiting for 3/16 of pixel x
  float belowHere = 0.0f;  // the row below's pixel x, so far
};

// Pixel x of a row; the sums are formed in the same order as one pixel after
// the other, so the result is the same to the bit.
inline void DitherPixel(RowInFlight& row, int x, int width) {
  if (std::isnan(row.lightness[x])) {
    row.lit[x] = 1;
    row.below[x - 1] = row.belowLeft;
    row.belowLeft = row.belowHere;
    row.belowHere = 0.0f;
    row.right = 0.0f;
  } else {
    float wanted = std::clamp(row.lightness[x], 0.0f, 1.0f) + (row.carried[x] + row.right);
    const float step = LitValue(wanted);
    row.lit[x] = std::uint8_t(step != 0.0f);
    float error = wanted - step;
    row.right = error * (7.0f / 16.0f);
    row.below[x - 1] = row.belowLeft + error * (3.0f / 16.0f);
    row.belowLeft = row.belowHere + error * (5.0f / 16.0f);
    row.belowHere = error * (1.0f / 16.0f);
  }
  if (x == width - 1) row.below[x] = row.belowLeft;
}

// N rows at once, each two pixels behind the one above it: pixel x of a row
// needs the errors of pixels x-1 to x+1 of the row above, and these are
// complete once that row is past x+1. The rows' chains of dependent sums
// then run side by side instead of one after the other.
template <int N>
void DitherBatch(const float* lightness, std::uint8_t* lit, int width, std::vector<std::vector<float>>& errors) {
  RowInFlight rows[N];
#pragma GCC unroll 8
  for (int r = 0; r < N; ++r) {
    rows[r] = RowInFlight{lightness + std::size_t(r) * std::size_t(width), lit + std::size_t(r) * std::size_t(width),
                          errors[std::size_t(r)].data() + 1, errors[std::size_t(r) + 1].data() + 1};
  }
  const int steps = width + 2 * (N - 1);
  for (int t = 0; t < steps; ++t) {
#pragma GCC unroll 8
    for (int r = 0; r < N; ++r) {
      const int x = t - 2 * r;
      if (x >= 0 && x < width) DitherPixel(rows[r], x, width);
    }
  }
  std::swap(errors[0], errors[N]);
}

}  // namespace

ErrorDiffusion::ErrorDiffusion(int width)
    : width_(std::max(width, 0)), errors_(kRowsInFlight + 1, std::vector<float>(std::size_t(width_) + 2, 0.0f)) {}

void ErrorDiffusion::DitherRow(const float* lightness, std::uint8_t* lit) { DitherRows(lightness, lit, 1); }

void ErrorDiffusion::DitherRows(const float* lightness, std::uint8_t* lit, int rows) {
  int done = 0;
  for (; done + kRowsInFlight <= rows; done += kRowsInFlight) {
    DitherBatch<kRowsInFlight>(lightness + std::size_t(done) * std::size_t(width_),
                               lit + std::size_t(done) * std::size_t(width_), width_, errors_);
  }
  for (; done < rows; ++done) {
    DitherBatch<1>(lightness + std::size_t(done) * std::size_t(width_), lit + std::size_t(done) * std::size_t(width_),
                   width_, errors_);
  }
}

}  // namespace formats
