// mkmap on pictures that hold little: one bit a pixel (as `-monochrome` and
// scanners write them), and rasters with no data at all.
#include <gdal.h>
#include <cpl_string.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "mkmap_fixture.h"

namespace {

using tools_testing::Bitmap;
using tools_testing::MkmapTest;
using tools_testing::NumberRaster;

// Sums the pixels themselves, since a lit one is 1 and a dark one 0. The box starts at the top
// left corner and must lie within the map and not be empty.
double LitShare(const Bitmap& map, int width, int height) {
  long lit = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) lit += map.at(x, y);
  }
  return double(lit) / (double(width) * height);
}

// White paper with a black ring: 92% lit, written at `bits` a pixel.
bool WriteRingPicture(const std::string& path, int bits, int size) {
  GDALAllRegister();
  GDALDatasetH memory = GDALCreate(GDALGetDriverByName("MEM"), "", size, size, 1, GDT_Byte, nullptr);
  std::vector<unsigned char> values(std::size_t(size) * std::size_t(size));
  // The highest value that fits the depth: 1, 3 or 15 for 1, 2 or 4 bits.
  const int white = (1 << bits) - 1;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Distance from the centre as a share of half the side. The ring covers pi / 4 * (0.77^2 -
      // 0.7^2) = 0.081 of the square, which leaves 92% white.
      const double r = std::hypot(x - size / 2.0, y - size / 2.0) / (size / 2.0);
      values[std::size_t(y) * std::size_t(size) + std::size_t(x)] = (r > 0.7 && r < 0.77) ? 0 : white;
    }
  }
  if (GDALRasterIO(GDALGetRasterBand(memory, 1), GF_Write, 0, 0, size, size, values.data(), size, size, GDT_Byte, 0,
                   0) != CE_None) {
    GDALClose(memory);
    return false;
  }
  // The band in memory holds a byte a pixel; this option makes the PNG driver pack the values at
  // the lower depth.
  const std::string nbits = "NBITS=" + std::to_string(bits);
  char** options = CSLAddString(nullptr, nbits.c_str());
  GDALDatasetH file = GDALCreateCopy(GDALGetDriverByName("PNG"), path.c_str(), memory, FALSE, options, nullptr, nullptr);
  CSLDestroy(options);
  // Closing writes out what is still buffered, so it must come before mkmap reads the file.
  if (file != nullptr) GDALClose(file);
  GDALClose(memory);
  return file != nullptr;
}

TEST_F(MkmapTest, LowBitGreyPicturesComeOutAsTheyLook) {
  for (int bits : {1, 2, 4}) {
    SCOPED_TRACE(std::to_string(bits) + " bits");
    ASSERT_TRUE(WriteRingPicture(Path("ring.png"), bits, 640));
    // 0.7 degrees of latitude at 640 pixels a degree become 448 / (2.4 cos 46.85) = 273 rows,
    // hence map.height below.
    ASSERT_EQ(Tool("mkmap ring.png RING.CGA --bounds 7,46.5,8,47.2"), 0) << Errors();
    const Bitmap map = LoadWholeMap("RING.CGA");
    EXPECT_NEAR(LitShare(map, 640, map.height), 0.92, 0.02);
  }
}

// A raster without a single value: an all-white map, and a line saying why.
TEST_F(MkmapTest, ARasterWithNoDataAtAllGivesAWhiteMap) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    GDALDataType type;
    // Left empty for NaN, which has to count as missing without being declared.
    std::optional<double> noData;
    double value;
  } cases[] = {
      {"declared -9999", GDT_Float32, -9999, -9999},
      {"NaN", GDT_Float32, std::nullopt, kNaN},
      {"16-bit declared", GDT_Int16, -32768, -32768},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NumberRaster raster{640, 8, c.type, std::vector<double>(640 * 8, c.value), c.noData, {}, 0};
    ASSERT_TRUE(tools_testing::WriteNumberRaster(Path("empty.tif"), raster));
    ASSERT_EQ(Tool("mkmap empty.tif EMPTY.CGA --keep-pixels"), 0) << Errors();
    // Compares the first line alone; without a newline, npos + 1 wraps to 0 and the empty string
    // fails the test.
    EXPECT_EQ(Errors().substr(0, Errors().find('\n') + 1),
              "terrix-tool mkmap: empty.tif holds no data at all: the map is all white\n");
    const Bitmap map = LoadWholeMap("EMPTY.CGA");
    EXPECT_EQ(LitShare(map, 640, map.height), 1.0);
  }
}

}  // namespace
