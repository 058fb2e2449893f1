#include "formats/error_diffusion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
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

// A pixel without data (NaN) is lit and neither takes in nor passes on
// error. The pixel after it would be lit by the error of 0.45 the first pixel
// left, had the hole handed it on.
TEST(ErrorDiffusionTest, APixelWithoutDataIsLitAndCarriesNoError) {
  const float hole = NAN;
  struct Case {
    std::vector<float> row;
    std::vector<std::uint8_t> lit;
  } cases[] = {
      {{0.45f, hole, 0.45f}, {0, 1, 0}},
      {{hole, hole, 0.0f, 1.0f}, {1, 1, 0, 1}},
      {{0.0f, hole, 0.0f}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    formats::ErrorDiffusion diffusion(int(c.row.size()));
    std::vector<std::uint8_t> lit(c.row.size());
    diffusion.DitherRow(c.row.data(), lit.data());
    EXPECT_EQ(lit, c.lit);
  }
  // Nor does a hole spoil the rows after it: half grey stays half lit.
  formats::ErrorDiffusion diffusion(64);
  std::vector<float> row(64, hole);
  std::vector<std::uint8_t> lit(64);
  diffusion.DitherRow(row.data(), lit.data());
  row.assign(64, 0.5f);
  for (int y = 0; y < 8; ++y) {
    diffusion.DitherRow(row.data(), lit.data());
    int count = 0;
    for (std::uint8_t pixel : lit) count += pixel;
    EXPECT_NEAR(count, 32, 2) << "row " << y;
  }
}

// Rows dithered several at a time come out exactly as one after the other,
// whatever the width (narrower than the rows' stagger too), the number of
// rows (whole batches and a rest) and the holes.
TEST(ErrorDiffusionTest, RowsAtOnceAreRowsOneAfterTheOther) {
  std::mt19937 random(12);
  std::uniform_real_distribution<float> lightness(-0.1f, 1.1f);
  for (int width : {1, 2, 3, 7, 64}) {
    for (int rows : {1, 3, 4, 5, 9, 13}) {
      std::vector<float> picture(std::size_t(width) * std::size_t(rows));
      for (float& value : picture) value = random() % 23 == 0 ? NAN : lightness(random);
      formats::ErrorDiffusion together(width);
      formats::ErrorDiffusion apart(width);
      std::vector<std::uint8_t> atOnce(picture.size()), oneByOne(picture.size());
      // Twice, so that the errors carried from one call to the next count too.
      for (int pass = 0; pass < 2; ++pass) {
        together.DitherRows(picture.data(), atOnce.data(), rows);
        for (int y = 0; y < rows; ++y) {
          apart.DitherRow(picture.data() + std::size_t(y) * std::size_t(width),
                          oneByOne.data() + std::size_t(y) * std::size_t(width));
        }
        ASSERT_EQ(atOnce, oneByOne) << width << " wide, " << rows << " rows, pass " << pass;
      }
    }
  }
}

}  // namespace
