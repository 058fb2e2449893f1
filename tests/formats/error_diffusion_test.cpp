#include "formats/error_diffusion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Dithers `rows` rows of constant lightness; the share of lit pixels.
double LitShare(float lightness, int width, int rows) {
  formats::ErrorDiffusion diffusion(width);
  std::vector<float> row(static_cast<std::size_t>(width), lightness);
  std::vector<std::uint8_t> lit(static_cast<std::size_t>(width));
  long count = 0;
  for (int y = 0; y < rows; ++y) {
    diffusion.DitherRow(row.data(), lit.data());
    for (std::uint8_t pixel : lit) count += pixel;
  }
  return double(count) / (double(width) * rows);
}

TEST(ErrorDiffusionTest, BlackAndWhiteComeOutExact) {
  EXPECT_EQ(LitShare(0.0f, 97, 13), 0.0);
  EXPECT_EQ(LitShare(1.0f, 97, 13), 1.0);
  // Out-of-range values count as the nearest end, without spreading errors.
  EXPECT_EQ(LitShare(-3.0f, 40, 5), 0.0);
  EXPECT_EQ(LitShare(7.0f, 40, 5), 1.0);
}

TEST(ErrorDiffusionTest, TheShareOfLitPixelsFollowsTheLightness) {
  for (float lightness : {0.03f, 0.25f, 0.5f, 0.6f, 0.9f}) {
    EXPECT_NEAR(LitShare(lightness, 128, 128), lightness, 0.01) << lightness;
  }
}

TEST(ErrorDiffusionTest, HalfGreyIsAFinePatternNotStripes) {
  formats::ErrorDiffusion diffusion(8);
  std::vector<float> grey(8, 0.5f);
  std::vector<std::uint8_t> first(8), second(8);
  diffusion.DitherRow(grey.data(), first.data());
  diffusion.DitherRow(grey.data(), second.data());
  EXPECT_EQ(first, (std::vector<std::uint8_t>{1, 0, 1, 0, 1, 0, 1, 0}));
  EXPECT_NE(first, second);
}

}  // namespace
