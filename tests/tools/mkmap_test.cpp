// terrix-tool mkmap as a user runs it, checked with the program's own map
// routines: the map selection's index, the picture loader and the mapping of
// positions through the calibration file it writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "calibration_in_state.h"
#include "formats/error_diffusion.h"
#include "maps/calibration_file.h"
#include "maps/map_geometry.h"
#include "maps/map_selection.h"
#include "maps/maps_fixture.h"
#include "maps/picture_loader.h"
#include "raster_files.h"
#include "shell/shared_state.h"
#include "support/run_command.h"

namespace {

using tools_testing::Raster;

// Lit (1) or dark (0) map pixels, row after row.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> lit;
  std::uint8_t at(int x, int y) const { return lit[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// A picture whose lightness changes everywhere, in steps that a dithering
// must follow: a gradient with noise.
std::vector<std::uint8_t> GreyPattern(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> grey(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int value = (x * 255) / std::max(1, width - 1) + int(random() % 61) - 30;
      grey[std::size_t(y) * std::size_t(width) + std::size_t(x)] = std::uint8_t(std::clamp(value, 0, 255));
    }
  }
  return grey;
}

// What mkmap must make of a grey picture: the dithered pixels, padded with
// paper to whole bytes and at least 640 pixels.
Bitmap Dithered(const std::vector<std::uint8_t>& grey, int width, int height, bool invert) {
  Bitmap map;
  map.width = std::max(640, (width + 7) / 8 * 8);
  map.height = height;
  map.lit.assign(std::size_t(map.width) * std::size_t(height), invert ? 0 : 1);
  formats::ErrorDiffusion diffusion(width);
  std::vector<float> lightness(static_cast<std::size_t>(width));
  std::vector<std::uint8_t> lit(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) lightness[std::size_t(x)] = grey[std::size_t(y) * std::size_t(width) + std::size_t(x)] / 255.0f;
    diffusion.DitherRow(lightness.data(), lit.data());
    for (int x = 0; x < width; ++x) {
      map.lit[std::size_t(y) * std::size_t(map.width) + std::size_t(x)] = std::uint8_t(lit[std::size_t(x)] ^ (invert ? 1 : 0));
    }
  }
  return map;
}

class MkmapTest : public maps_testing::MapsTest {
 protected:
  std::string Path(const std::string& name) const { return machine.temp.Path(name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

  // Runs terrix-tool in drive C:; its standard error goes to err.txt.
  int Tool(const std::string& arguments) const {
    std::string command = "cd '" + machine.folder.string() + "' && '" TERRIX_TOOL_BINARY "' " + arguments +
                          " >/dev/null 2>'" + Path("err.txt") + "'";
    return testing_support::ExitCodeOf(command);
  }
  std::string Errors() const { return machine.ReadFile("err.txt"); }
  // Names in drive C: other than err.txt and the inputs the test wrote.
  std::vector<std::string> FilesExcept(const std::vector<std::string>& inputs) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(machine.folder)) {
      std::string name = entry.path().filename().string();
      if (name != "err.txt" && std::find(inputs.begin(), inputs.end(), name) == inputs.end()) names.push_back(name);
    }
    return names;
  }

  // Selects the map as menu 1A does and reads it back whole through the
  // picture loader, one screen window after another.
  Bitmap LoadWholeMap(const std::string& name) {
    shared.mapFileName = name;
    EXPECT_TRUE(IndexMapFile()) << name;
    Bitmap map;
    std::string file = machine.ReadFile(name);
    int height = std::stoi(file);
    int bytes = std::stoi(file.substr(file.find("\r\n") + 2));
    map.width = bytes * 8;
    map.height = height;
    map.lit.assign(std::size_t(map.width) * std::size_t(height), 2);
    for (int top = 0; top < height; top += kMapWindowRows) {
      int offset = std::min(top, std::max(0, height - kMapWindowRows));
      for (int column = 1;; column += 80) {
        int first = std::min(column, bytes - 79);
        FillScreen(0x5A);
        LoadMapWindow(name, shared.mapLineIndex, first, offset, 0);
        for (int y = 0; y < std::min(kMapWindowRows, height - offset); ++y) {
          for (int b = 0; b < 80; ++b) {
            std::uint8_t value = ScreenByte(y, b + 1);
            for (int bit = 0; bit < 8; ++bit) {
              int x = (first - 1 + b) * 8 + bit;
              map.lit[std::size_t(offset + y) * std::size_t(map.width) + std::size_t(x)] = (value >> (7 - bit)) & 1;
            }
          }
        }
        if (first == bytes - 79) break;
      }
    }
    return map;
  }

  // Takes the calibration file into the shared state as menu 2B does.
  void UseCalibration(const std::string& name) {
    CalibrationValues values;
    ASSERT_TRUE(ParseCalibrationText(machine.ReadFile(name), values)) << machine.ReadFile(name);
    tools_testing::UseCalibration(values);
  }
};

void ExpectSameBitmap(const Bitmap& actual, const Bitmap& expected) {
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      ASSERT_EQ(int(actual.at(x, y)), int(expected.at(x, y))) << "pixel (" << x << ", " << y << ")";
    }
  }
}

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
  ASSERT_EQ(Tool(std::string("mkmap in.png MAP.CGA") + (c.invert ? " --invert" : "")), 0) << Errors();
  ExpectSameBitmap(LoadWholeMap("MAP.CGA"), Dithered(raster.bands[0], c.width, c.height, c.invert));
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
  ASSERT_EQ(Tool("mkmap in.png MAP.CGA"), 0) << Errors();
  Bitmap map = LoadWholeMap("MAP.CGA");
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      ASSERT_EQ(int(map.at(x, y)), (x < 160 || x >= 480) ? 1 : 0) << x << "," << y;
    }
  }
}

// How a picture's place on the earth reaches mkmap.
enum class Georeference { GeoTiff, WorldFile, Bounds };

class MkmapCalibration : public MkmapTest, public ::testing::WithParamInterface<Georeference> {};

INSTANTIATE_TEST_SUITE_P(Inputs, MkmapCalibration,
                         ::testing::Values(Georeference::GeoTiff, Georeference::WorldFile, Georeference::Bounds));

// The picture covers 5 to 7 degrees east, 45 to 46 degrees north in 800 by
// 400 pixels; a position at a pixel's centre must map to that pixel, a
// picture's corner within one pixel of its corner pixel.
TEST_P(MkmapCalibration, TheCalibrationFilePlacesPositionsOnTheirPixels) {
  const int width = 800;
  const int height = 400;
  const double west = 5, south = 45, east = 7, north = 46;
  const double dx = (east - west) / width, dy = (north - south) / height;
  Raster raster{width, height, {std::vector<std::uint8_t>(width * height, 255)}, {}, 0};
  std::string input;
  std::string options;
  switch (GetParam()) {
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
      options = " --bounds 5,45,7,46";
      break;
  }
  ASSERT_EQ(Tool("mkmap " + input + " MAP.CGA --title ' ALPS WEST '" + options), 0) << Errors();
  ASSERT_TRUE(Exists("MAP.RES")) << Errors();
  CalibrationValues values;
  ASSERT_TRUE(ParseCalibrationText(machine.ReadFile("MAP.RES"), values));
  EXPECT_EQ(values.title, "ALPS WEST");
  EXPECT_NEAR(values.pixelsPerDegreeLon, 400.0, 1e-3);
  EXPECT_NEAR(values.pixelsPerDegreeLat, 400.0, 1e-3);
  UseCalibration("MAP.RES");
  for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {0, 399}, {799, 399}, {400, 200}, {123, 321}, {640, 17}}) {
    MapPoint point = MapPointFromLatLon(float(north - (y + 0.5) * dy), float(west + (x + 0.5) * dx));
    EXPECT_EQ(point.x, x) << x << "," << y;
    EXPECT_EQ(point.y, y) << x << "," << y;
  }
  MapPoint topLeft = MapPointFromLatLon(float(north), float(west));
  MapPoint bottomRight = MapPointFromLatLon(float(south), float(east));
  EXPECT_LE(std::abs(topLeft.x - 0) + std::abs(topLeft.y - 0), 1);
  EXPECT_LE(std::abs(bottomRight.x - 799), 1);
  EXPECT_LE(std::abs(bottomRight.y - 399), 1);
}

// A picture larger than --max-width is scaled down, its calibration with it.
TEST_F(MkmapTest, MaxWidthScalesThePictureAndItsCalibration) {
  Raster raster{1280, 350, {GreyPattern(1280, 350, 7)}, {}, 0};
  ASSERT_TRUE(tools_testing::WriteRaster(Path("in.png"), "PNG", raster));
  ASSERT_EQ(Tool("mkmap in.png MAP.CGA --max-width 640 --bounds 0,0,16,4"), 0) << Errors();
  std::string file = machine.ReadFile("MAP.CGA");
  EXPECT_EQ(file.substr(0, 9), "175\r\n80\r\n");
  CalibrationValues values;
  ASSERT_TRUE(ParseCalibrationText(machine.ReadFile("MAP.RES"), values));
  EXPECT_NEAR(values.pixelsPerDegreeLon, 40.0, 1e-4);
  EXPECT_NEAR(values.pixelsPerDegreeLat, 43.75, 1e-4);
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
      {"mkmap wide.png MAP.CGA", "more than the 4096 a map line may take"},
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
  EXPECT_EQ(Tool("mkmap wide.png MAP.CGA"), 1);
  EXPECT_EQ(machine.ReadFile("MAP.CGA"), "old");
}

TEST_F(MkmapTest, BadOptionsAreUsageErrors) {
  for (const char* arguments : {"mkmap", "mkmap a.png", "mkmap a.png B.CGA --bounds 1,2,3", "mkmap a.png B.CGA --bounds 7,45,5,46",
                                "mkmap a.png B.CGA --bounds 5,45,7,95", "mkmap a.png B.CGA --max-width 0",
                                "mkmap a.png B.CGA --max-width", "mkmap a.png B.CGA --title A,B", "mkmap a.png B.CGA --fast"}) {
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
