// terrix-tool mkmap as a user runs it, checked with the program's own map
// routines: the map selection's index, the picture loader and the mapping of
// positions through the calibration file it writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "maps/map_geometry.h"
#include "mkmap_fixture.h"

namespace {

using tools_testing::Bitmap;
using tools_testing::ExpectSameBitmap;
using tools_testing::GreyPattern;
using tools_testing::MkmapTest;
using tools_testing::Raster;

struct RoundTripCase {
  int width;
  int height;
  bool invert;
};

class MkmapRoundTrip : public MkmapTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Wider than the screen with a partial last byte; narrower than the screen
// (padded to 640 pixels); taller than the window; inverted.
INSTANTIATE_TEST_SUITE_P(Sizes, MkmapRoundTrip,
                         ::testing::Values(RoundTripCase{1203, 180, false}, RoundTripCase{300, 40, false},
                                           RoundTripCase{700, 400, true}));

TEST_P(MkmapRoundTrip, TheLoaderGivesBackTheDitheredPixelsExactly) {
  RoundTripCase c = GetParam();
  Raster raster{c.width, c.height, {GreyPattern(c.width, c.height, unsigned(c.width))}, {}, 0};
  ASSERT_TRUE(tools_testing::WriteRaster(Path("in.png"), "PNG", raster));
  ASSERT_EQ(Tool(std::string("mkmap in.png MAP.CGA --keep-pixels") + (c.invert ? " --invert" : "")), 0) << Errors();
  ExpectSameBitmap(LoadWholeMap("MAP.CGA"), tools_testing::Dithered(raster.bands[0], c.width, c.height, c.invert));
  EXPECT_FALSE(Exists("MAP.RES")) << "a picture without a place on the earth has no calibration";
  EXPECT_NE(Errors().find("calibrate MAP.CGA in menu 3A"), std::string::npos) << Errors();
}

// Colour becomes its lightness; transparent parts become paper.
TEST_F(MkmapTest, ColourAndTransparencyBecomeLightness) {
  const int width = 640;
  const int height = 4;
  std::vector<std::uint8_t> red(width * height), green(width * height), blue(width * height), alpha(width * height);
  for (int i = 0; i < width * height; ++i) {
    int x = i % width;
    bool white = x < 160;
    bool opaque = x < 480;  // the last quarter is transparent black
    red[i] = green[i] = blue[i] = white ? 255 : 0;
    alpha[i] = opaque ? 255 : 0;
  }
  Raster raster{width, height, {red, green, blue, alpha}, {}, 0};
  ASSERT_TRUE(tools_testing::WriteRaster(Path("in.png"), "PNG", raster));
  ASSERT_EQ(Tool("mkmap in.png MAP.CGA --keep-pixels"), 0) << Errors();
  Bitmap map = LoadWholeMap("MAP.CGA");
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      ASSERT_EQ(int(map.at(x, y)), (x < 160 || x >= 480) ? 1 : 0) << x << "," << y;
    }
  }
}

// How a picture's place on the earth reaches mkmap.
enum class Georeference { GeoTiff, WorldFile, Bounds };

struct CalibrationCase {
  Georeference georeference;
  bool keepPixels;
  int rows;  // of the map made of 400 picture rows
};

class MkmapCalibration : public MkmapTest, public ::testing::WithParamInterface<CalibrationCase> {};

// Kept, the 400 rows stay; shaped for the screen, a degree of latitude at
// 45.5 degrees north takes 400 / (2.4 cos 45.5) = 237.8 rows.
INSTANTIATE_TEST_SUITE_P(Inputs, MkmapCalibration,
                         ::testing::Values(CalibrationCase{Georeference::GeoTiff, true, 400},
                                           CalibrationCase{Georeference::WorldFile, true, 400},
                                           CalibrationCase{Georeference::Bounds, true, 400},
                                           CalibrationCase{Georeference::GeoTiff, false, 238},
                                           CalibrationCase{Georeference::WorldFile, false, 238},
                                           CalibrationCase{Georeference::Bounds, false, 238}));

// The picture covers 5 to 7 degrees east, 45 to 46 degrees north in 800 by
// 400 pixels; a position at a map pixel's centre must map to that pixel, a
// picture's corner within one pixel of its corner pixel.
TEST_P(MkmapCalibration, TheCalibrationFilePlacesPositionsOnTheirPixels) {
  const CalibrationCase c = GetParam();
  const int width = 800;
  const int height = 400;
  const double west = 5, south = 45, east = 7, north = 46;
  const double dx = (east - west) / width, dy = (north - south) / height;
  Raster raster{width, height, {std::vector<std::uint8_t>(width * height, 255)}, {}, 0};
  std::string input;
  std::string options = c.keepPixels ? " --keep-pixels" : "";
  switch (c.georeference) {
    case Georeference::GeoTiff:
      raster.geoTransform = std::vector<double>{west, dx, 0, north, 0, -dy};
      raster.epsg = 4326;
      input = "in.tif";
      ASSERT_TRUE(tools_testing::WriteRaster(Path(input), "GTiff", raster));
      break;
    case Georeference::WorldFile:
      input = "in.png";
      ASSERT_TRUE(tools_testing::WriteRaster(Path(input), "PNG", raster));
      tools_testing::WriteWorldFile(Path("in.pgw"), west, north, dx, dy);
      break;
    case Georeference::Bounds:
      input = "in.png";
      ASSERT_TRUE(tools_testing::WriteRaster(Path(input), "PNG", raster));
      options += " --bounds 5,45,7,46";
      break;
  }
  ASSERT_EQ(Tool("mkmap " + input + " MAP.CGA --title ' ALPS WEST '" + options), 0) << Errors();
  ASSERT_TRUE(Exists("MAP.RES")) << Errors();
  EXPECT_EQ(std::stoi(machine.ReadFile("MAP.CGA")), c.rows);
  CalibrationValues values;
  ASSERT_TRUE(ParseCalibrationText(machine.ReadFile("MAP.RES"), values));
  EXPECT_EQ(values.title, "ALPS WEST");
  EXPECT_NEAR(values.pixelsPerDegreeLon, 400.0, 1e-3);
  EXPECT_NEAR(values.pixelsPerDegreeLat, c.rows, 1e-3);
  UseCalibration("MAP.RES");
  const double rowDegrees = (north - south) / c.rows;
  for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {0, c.rows - 1}, {799, c.rows - 1}, {400, c.rows / 2}, {123, 221},
                      {640, 17}}) {
    MapPoint point = MapPointFromLatLon(float(north - (y + 0.5) * rowDegrees), float(west + (x + 0.5) * dx));
    EXPECT_EQ(point.x, x) << x << "," << y;
    EXPECT_EQ(point.y, y) << x << "," << y;
  }
  MapPoint topLeft = MapPointFromLatLon(float(north), float(west));
  MapPoint bottomRight = MapPointFromLatLon(float(south), float(east));
  EXPECT_LE(std::abs(topLeft.x - 0) + std::abs(topLeft.y - 0), 1);
  EXPECT_LE(std::abs(bottomRight.x - 799), 1);
  EXPECT_LE(std::abs(bottomRight.y - (c.rows - 1)), 1);
}

// A picture larger than --max-width is scaled down, its calibration with it:
// alike on both axes when its pixels are kept, else shaped for the screen
// (a degree of latitude at 2 degrees north takes 40 / (2.4 cos 2) = 16.68
// rows, the four degrees 67).
TEST_F(MkmapTest, MaxWidthScalesThePictureAndItsCalibration) {
  Raster raster{1280, 350, {GreyPattern(1280, 350, 7)}, {}, 0};
  ASSERT_TRUE(tools_testing::WriteRaster(Path("in.png"), "PNG", raster));
  struct Case {
    const char* options;
    const char* header;
    double pixelsPerDegreeLat;
  } cases[] = {
      {" --keep-pixels", "175\r\n80\r\n", 43.75},
      {"", "67\r\n80\r\n", 16.75},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Tool(std::string("mkmap in.png MAP.CGA --max-width 640 --bounds 0,0,16,4") + c.options), 0) << Errors();
    std::string file = machine.ReadFile("MAP.CGA");
    EXPECT_EQ(file.substr(0, std::string(c.header).size()), c.header) << c.options;
    CalibrationValues values;
    ASSERT_TRUE(ParseCalibrationText(machine.ReadFile("MAP.RES"), values));
    EXPECT_NEAR(values.pixelsPerDegreeLon, 40.0, 1e-4) << c.options;
    EXPECT_NEAR(values.pixelsPerDegreeLat, c.pixelsPerDegreeLat, 1e-4) << c.options;
  }
}

// Each failure: exit status 1, one line naming the input, nothing left behind.
TEST_F(MkmapTest, ABadInputGivesOneLineAndLeavesNoOutput) {
  machine.WriteFile("text.png", "this is no picture\n");
  // One row of 16384 pixels where every nibble differs from the next codes to
  // 4096 run characters: with CR LF more than a map line may hold.
  std::vector<std::uint8_t> stripes(2 * 16384);
  for (int x = 0; x < 2 * 16384; ++x) stripes[std::size_t(x)] = ((x / 4) % 2) ? 255 : 0;
  Raster wide{16384, 2, {stripes}, {}, 0};
  ASSERT_TRUE(tools_testing::WriteRaster(Path("wide.png"), "PNG", wide));
  // A world file in metres, with no word of the projection they are in.
  Raster small{640, 8, {std::vector<std::uint8_t>(640 * 8, 255)}, {}, 0};
  ASSERT_TRUE(tools_testing::WriteRaster(Path("metres.png"), "PNG", small));
  tools_testing::WriteWorldFile(Path("metres.pgw"), 500000, 5400000, 10, 10);
  const std::vector<std::string> inputs = {"text.png", "wide.png", "metres.png", "metres.pgw"};
  struct Case {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"mkmap missing.tif MAP.CGA", "cannot open missing.tif: No such file or directory"},
      {"mkmap text.png MAP.CGA", "text.png: not a picture that GDAL can read"},
      {"mkmap wide.png MAP.CGA --keep-pixels", "more than the 4096 a map line may take"},
      {"mkmap metres.png MAP.CGA", "metres.png: is georeferenced without a coordinate system"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tool(c.arguments), 1) << c.arguments;
    std::string errors = Errors();
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_TRUE(FilesExcept(inputs).empty()) << c.arguments << " left " << FilesExcept(inputs).front();
  }
  // An earlier map under the final name stays as it was.
  machine.WriteFile("MAP.CGA", "old");
  EXPECT_EQ(Tool("mkmap wide.png MAP.CGA --keep-pixels"), 1);
  EXPECT_EQ(machine.ReadFile("MAP.CGA"), "old");
}

TEST_F(MkmapTest, BadOptionsAreUsageErrors) {
  // Numbers are decimal: no hexadecimal, blanks, infinities or NaN. WEST
  // beyond EAST is a map across the 180 degree meridian, so both lie within
  // -180 to 180.
  for (const char* arguments :
       {"mkmap", "mkmap a.png", "mkmap a.png B.CGA --bounds 1,2,3", "mkmap a.png B.CGA --bounds 7,45,7,46",
        "mkmap a.png B.CGA --bounds 190,45,170,46", "mkmap a.png B.CGA --bounds 170,45,-190,46",
        "mkmap a.png B.CGA --bounds 5,45,7,95", "mkmap a.png B.CGA --bounds 0x5,45,7,46",
        "mkmap a.png B.CGA --bounds 5,45,0x7p0,46", "mkmap a.png B.CGA --bounds '5, 45,7,46'",
        "mkmap a.png B.CGA --bounds 5,45,inf,46", "mkmap a.png B.CGA --bounds 5,nan,7,46",
        "mkmap a.png B.CGA --bounds 5,45,7,46e999", "mkmap a.png B.CGA --max-width 0x100",
        "mkmap a.png B.CGA --max-width 0", "mkmap a.png B.CGA --max-width",
        // One pixel wider than the widest map whose width in pixels is a 16-bit number.
        "mkmap a.png B.CGA --max-width 32761", "mkmap a.png B.CGA --title A,B",
        "mkmap a.png B.CGA --fast"}) {
    EXPECT_EQ(Tool(arguments), 2) << arguments;
    EXPECT_NE(Errors().find("usage: terrix-tool mkmap"), std::string::npos) << arguments;
  }
}

// The converter's first name does the same.
TEST_F(MkmapTest, Png2CgaIsAnotherNameForMkmap) {
  Raster raster{640, 10, {GreyPattern(640, 10, 3)}, {}, 0};
  ASSERT_TRUE(tools_testing::WriteRaster(Path("in.png"), "PNG", raster));
  ASSERT_EQ(Tool("png2cga in.png A.CGA"), 0) << Errors();
  ASSERT_EQ(Tool("mkmap in.png B.CGA"), 0) << Errors();
  EXPECT_EQ(machine.ReadFile("A.CGA"), machine.ReadFile("B.CGA"));
}

}  // namespace
