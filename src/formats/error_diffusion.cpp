/*
 * Turns lightness into lit or dark pixels by Floyd-Steinberg error diffusion; errors carry over
 * between calls, so rows must come in order.
 */
#include "formats/error_diffusion.h"

#include <algorithm>
#include <cmath>

namespace formats {

// A spare cell at each end takes errors spilling past the edges.
ErrorDiffusion::ErrorDiffusion(int width)
    : width_(std::max(width, 0)), current_(std::size_t(width_) + 2, 0.0f), next_(std::size_t(width_) + 2, 0.0f) {}

void ErrorDiffusion::DitherRow(const float* lightness, std::uint8_t* lit) {
  for (int x = 0; x < width_; ++x) {
    std::size_t at = std::size_t(x) + 1;
    // NaN is lit, and the error carried to it is dropped.
    if (std::isnan(lightness[x])) {
      lit[x] = 1;
      continue;
    }
    float wanted = std::clamp(lightness[x], 0.0f, 1.0f) + current_[at];
    bool on = wanted >= 0.5f;
    lit[x] = on ? 1 : 0;
    // A wanted 0.6 lights the pixel and leaves -0.4, passing -0.175 rightwards.
    float error = wanted - (on ? 1.0f : 0.0f);
    current_[at + 1] += error * (7.0f / 16.0f);
    next_[at - 1] += error * (3.0f / 16.0f);
    next_[at] += error * (5.0f / 16.0f);
    next_[at + 1] += error * (1.0f / 16.0f);
  }
  std::swap(current_, next_);
  std::fill(next_.begin(), next_.end(), 0.0f);
}

}  // namespace formats
