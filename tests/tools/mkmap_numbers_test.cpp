// mkmap on rasters of numbers as elevation and satellite data come (float
// bands, NaN, declared no-data values, values beyond single precision) and on
// georeferencing that cannot be a map's.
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

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A band rising from `low` at the left to `high` at the right, the same on
// every row: dithered, each row is dark at the left, lit at the right, and
// about half lit in all.
NumberRaster Ramp(GDALDataType type, int width, int height, double low, double high) {
  NumberRaster raster{width, height, type, {}, {}, {}, 0};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) raster.values.push_back(low + (high - low) * x / (width - 1));
  }
  return raster;
}

// The share of lit pixels in columns from to to-1 of row y.
double LitShare(const Bitmap& map, int y, int from, int to) {
  int lit = 0;
  for (int x = from; x < to; ++x) lit += map.at(x, y);
  return double(lit) / (to - from);
}

struct HoleCase {
  const char* name;
  GDALDataType type;
  double low, high;             // the ramp's ends
  std::optional<double> noData;  // declared in the file
  double hole;                   // the value of the pixels without data
};

class MkmapHoles : public MkmapTest, public ::testing::WithParamInterface<HoleCase> {};

INSTANTIATE_TEST_SUITE_P(
    Rasters, MkmapHoles,
    ::testing::Values(HoleCase{"NaN undeclared", GDT_Float32, 0, 1, std::nullopt, kNaN},
                      HoleCase{"NaN declared", GDT_Float32, 0, 1, kNaN, kNaN},
                      HoleCase{"float -9999", GDT_Float32, 100, 900, -9999, -9999},
                      HoleCase{"float 0.1", GDT_Float32, 0.2, 0.8, 0.1, 0.1},
                      HoleCase{"double NaN", GDT_Float64, -50, 50, std::nullopt, kNaN},
                      HoleCase{"double beyond single range", GDT_Float64, 1e300, 3e300, -1e308, -1e308},
                      HoleCase{"16-bit -32768", GDT_Int16, -400, 3000, -32768, -32768}));

// A block of pixels without data in the top left corner: white, and the rest
// of the picture dithered as if the block were not there.
TEST_P(MkmapHoles, PixelsWithoutDataAreWhiteAndTheRestIsTheirPicture) {
  const HoleCase c = GetParam();
  SCOPED_TRACE(c.name);
  const int width = 640, height = 12;
  NumberRaster raster = Ramp(c.type, width, height, c.low, c.high);
  raster.noData = c.noData;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 40; ++x) raster.values[std::size_t(y * width + x)] = c.hole;
  }
  ASSERT_TRUE(tools_testing::WriteNumberRaster(Path("in.tif"), raster));
  ASSERT_EQ(Tool("mkmap in.tif MAP.CGA --keep-pixels"), 0) << Errors();
  Bitmap map = LoadWholeMap("MAP.CGA");
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 40; ++x) ASSERT_EQ(int(map.at(x, y)), 1) << "no-data pixel (" << x << ", " << y << ")";
  }
  for (int y = 4; y < height; ++y) {
    EXPECT_NEAR(LitShare(map, y, 0, width), 0.5, 0.05) << "row " << y;
    EXPECT_LT(LitShare(map, y, 0, 64), 0.1) << "the dark end, row " << y;
    EXPECT_GT(LitShare(map, y, width - 64, width), 0.9) << "the light end, row " << y;
  }
  // Shaped for the screen, the rows are resampled (12 to 5) and still show
  // the ramp: dark at the left and lit at the right below the block.
  ASSERT_EQ(Tool("mkmap in.tif MAP.CGA"), 0) << Errors();
  Bitmap shaped = LoadWholeMap("MAP.CGA");
  ASSERT_EQ(shaped.height, 5);
  for (int y = 2; y < shaped.height; ++y) {
    EXPECT_NEAR(LitShare(shaped, y, 0, width), 0.5, 0.05) << "row " << y;
    EXPECT_LT(LitShare(shaped, y, 0, 64), 0.1) << "the dark end, row " << y;
    EXPECT_GT(LitShare(shaped, y, width - 64, width), 0.9) << "the light end, row " << y;
  }
}

// Georeferencing that cannot place the picture on the earth: refused with one
// line naming the input and what is wrong, and nothing written.
struct GeoreferencingCase {
  const char* name;
  std::vector<double> transform;  // GDAL's six numbers
  const char* message;
};

TEST_F(MkmapTest, GeoreferencingThatCannotBeAMapsIsRefused) {
  const GeoreferencingCase cases[] = {
      {"pixel size inf", {5, kInfinity, 0, 46, 0, -0.0025}, "that is not a finite number"},
      {"pixel size NaN", {5, kNaN, 0, 46, 0, kNaN}, "that is not a finite number (NaN)"},
      {"origin NaN", {kNaN, 0.0025, 0, kNaN, 0, -0.0025}, "that is not a finite number (NaN)"},
      {"pixel size 1e300", {5, 1e300, 0, 46, 0, -1e300}, "outside the earth's"},
      {"pixel size 1e-300", {5, 1e-300, 0, 46, 0, -1e-300}, "pixels of zero size"},
      {"pixel size 1e-150", {5, 1e-150, 0, 46, 0, -1e-150}, "pixels too small to measure"},
      {"origin at longitude 500", {500, 0.0025, 0, 46, 0, -0.0025}, "outside the earth's"},
      {"origin at latitude 95", {5, 0.0025, 0, 95, 0, -0.0025}, "outside the earth's"},
      {"south of the south pole", {5, 0.0025, 0, -89.9, 0, -0.0025}, "outside the earth's"},
      {"more than once round", {-180, 1, 0, 46, 0, -0.0025}, "outside the earth's"},
  };
  for (const GeoreferencingCase& c : cases) {
    SCOPED_TRACE(c.name);
    NumberRaster raster = Ramp(GDT_Byte, 400, 100, 0, 255);
    raster.geoTransform = c.transform;
    raster.epsg = 4326;
    ASSERT_TRUE(tools_testing::WriteNumberRaster(Path("in.tif"), raster));
    EXPECT_EQ(Tool("mkmap in.tif MAP.CGA"), 1);
    std::string errors = Errors();
    EXPECT_NE(errors.find("terrix-tool mkmap: in.tif: is georeferenced"), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_TRUE(FilesExcept({"in.tif"}).empty()) << FilesExcept({"in.tif"}).front();
  }
}

// The same faults in a projected picture, which is warped, and in a world file.
TEST_F(MkmapTest, GeoreferencingThatCannotBeAMapsIsRefusedBeforeAnyWarp) {
  NumberRaster utm = Ramp(GDT_Byte, 400, 100, 0, 255);
  utm.geoTransform = std::vector<double>{500000, kNaN, 0, 5400000, 0, -10};
  utm.epsg = 32632;
  ASSERT_TRUE(tools_testing::WriteNumberRaster(Path("utm.tif"), utm));
  tools_testing::Raster picture{400, 100, {std::vector<std::uint8_t>(400 * 100, 128)}, {}, 0};
  ASSERT_TRUE(tools_testing::WriteRaster(Path("in.png"), "PNG", picture));
  machine.WriteFile("in.pgw", "1e-300\n0\n0\n-1e-300\n5\n46\n");
  struct Case {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"mkmap utm.tif MAP.CGA", "utm.tif: is georeferenced with a pixel size or origin that is not a finite number"},
      {"mkmap in.png MAP.CGA", "in.png: is georeferenced with pixels of zero size"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tool(c.arguments), 1) << c.arguments;
    std::string errors = Errors();
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_TRUE(FilesExcept({"utm.tif", "in.png", "in.pgw"}).empty()) << c.arguments;
  }
  // --bounds takes the place of a file's georeferencing, sound or not.
  EXPECT_EQ(Tool("mkmap in.png MAP.CGA --bounds 5,45,7,46"), 0) << Errors();
}

}  // namespace
