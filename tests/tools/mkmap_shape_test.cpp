// The shape of mkmap's maps on the 640x200 screen, whose pixels a 4:3
// monitor shows 2.4 times as tall as wide, and maps across the 180 degree
// meridian.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "maps/map_geometry.h"
#include "mkmap_fixture.h"

namespace {

using tools_testing::Bitmap;
using tools_testing::MkmapTest;
using tools_testing::Raster;

// A white picture with a black ellipse of the given radii (pixels) in its middle.
Raster Ellipse(int width, int height, double radiusAcross, double radiusDown) {
  std::vector<std::uint8_t> grey(std::size_t(width) * std::size_t(height), 255);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double u = (x + 0.5 - width / 2.0) / radiusAcross;
      double v = (y + 0.5 - height / 2.0) / radiusDown;
      if (u * u + v * v <= 1) grey[std::size_t(y) * std::size_t(width) + std::size_t(x)] = 0;
    }
  }
  return Raster{width, height, {grey}, {}, 0};
}

// The extent of the dark pixels of a map: width and height in pixels.
void DarkExtent(const Bitmap& map, int& across, int& down) {
  int left = map.width, right = -1, top = map.height, bottom = -1;
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      if (map.at(x, y) != 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  across = right - left + 1;
  down = bottom - top + 1;
}

struct ShapeCase {
  const char* name;
  int width, height;       // of the picture, pixels
  const char* options;     // georeferencing and the choice of pixels
  double degreesDown;      // of latitude the picture covers; 0: unknown
  int rows;                // of the map
  bool resampled;          // and so said on standard error
};

class MkmapShape : public MkmapTest, public ::testing::WithParamInterface<ShapeCase> {};

// A degree of latitude takes as many rows as a degree of longitude takes
// columns, divided by 2.4 times the cosine of the middle latitude.
INSTANTIATE_TEST_SUITE_P(
    Pictures, MkmapShape,
    ::testing::Values(
        // Square pixels of paper, with no place on the earth: 480 / 2.4 rows.
        ShapeCase{"no georeferencing", 600, 480, "", 0, 200, true},
        ShapeCase{"no georeferencing, kept", 600, 480, "--keep-pixels", 0, 480, false},
        // At the equator: 500 / (2.4 cos 0.5) = 208.3 rows a degree.
        ShapeCase{"equator", 500, 500, "--bounds 0,0,1,1", 1, 208, true},
        ShapeCase{"equator, kept", 500, 500, "--bounds 0,0,1,1 --keep-pixels", 1, 500, false},
        // Beyond 65 degrees a degree of latitude takes more rows than it had:
        // 200 / (2.4 cos 70) = 243.7 rows a degree.
        ShapeCase{"arctic", 400, 200, "--bounds 20,69,22,71", 2, 487, true},
        // Already in shape, as the demo map renders it: 1000 rows against
        // 999.4, within a row, so kept as it is rather than blurred.
        ShapeCase{"demo map", 2100, 1000, "--bounds 8,53.5,15,58", 4.5, 1000, false}));

TEST_P(MkmapShape, RowsAreResampledForTheScreensTallPixels) {
  const ShapeCase c = GetParam();
  SCOPED_TRACE(c.name);
  Raster raster{c.width, c.height, {std::vector<std::uint8_t>(std::size_t(c.width) * std::size_t(c.height), 200)}, {},
                0};
  ASSERT_TRUE(tools_testing::WriteRaster(Path("in.png"), "PNG", raster));
  ASSERT_EQ(Tool(std::string("mkmap in.png MAP.CGA ") + c.options), 0) << Errors();
  EXPECT_EQ(std::stoi(machine.ReadFile("MAP.CGA")), c.rows);
  std::string said = "in.png resampled from " + std::to_string(c.width) + "x" + std::to_string(c.height) + " to " +
                     std::to_string(c.width) + "x" + std::to_string(c.rows) + " pixels to keep its shape";
  EXPECT_EQ(Errors().find(said) != std::string::npos, c.resampled) << Errors();
  // The calibration follows the rows.
  EXPECT_EQ(Exists("MAP.RES"), c.degreesDown > 0);
  if (c.degreesDown > 0) {
    CalibrationValues values;
    ASSERT_TRUE(ParseCalibrationText(machine.ReadFile("MAP.RES"), values));
    EXPECT_NEAR(values.pixelsPerDegreeLat, c.rows / c.degreesDown, 1e-3);
  }
}

// A circle drawn in a picture is a circle on the screen: as many pixels
// across as 2.4 times its rows, whether the picture is paper (square pixels)
// or a latitude/longitude picture at 60 degrees north, where a circle on the
// ground is twice as wide in degrees as it is tall.
TEST_F(MkmapTest, ACircleInThePictureIsRoundOnTheScreen) {
  struct Case {
    const char* name;
    double radiusAcross, radiusDown;  // pixels of the picture
    const char* options;
    double acrossOverDown;  // on the map, in pixels
  } cases[] = {
      {"paper", 120, 120, "", 2.4},
      {"paper, pixels kept", 120, 120, "--keep-pixels", 1.0},
      {"60 degrees north", 200, 100, "--bounds 10,59,14,61", 2.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(tools_testing::WriteRaster(Path("in.png"), "PNG", Ellipse(800, 400, c.radiusAcross, c.radiusDown)));
    ASSERT_EQ(Tool(std::string("mkmap in.png MAP.CGA ") + c.options), 0) << Errors();
    int across = 0, down = 0;
    DarkExtent(LoadWholeMap("MAP.CGA"), across, down);
    EXPECT_NEAR(across, 2 * c.radiusAcross, 2);
    EXPECT_NEAR(double(across) / down, c.acrossOverDown, 0.05 * c.acrossOverDown) << across << " by " << down;
  }
}

// 170 degrees east to 170 degrees west: 20 degrees of longitude, with the
// 180 degree meridian in the middle. Positions on either side of it map to
// their pixels.
TEST_F(MkmapTest, AMapAcrossThe180DegreeMeridian) {
  Raster raster{800, 400, {std::vector<std::uint8_t>(800 * 400, 255)}, {}, 0};
  ASSERT_TRUE(tools_testing::WriteRaster(Path("in.png"), "PNG", raster));
  ASSERT_EQ(Tool("mkmap in.png MAP.CGA --keep-pixels --bounds 170,-20,-170,-10"), 0) << Errors();
  CalibrationValues values;
  ASSERT_TRUE(ParseCalibrationText(machine.ReadFile("MAP.RES"), values));
  EXPECT_NEAR(values.pixelsPerDegreeLon, 40.0, 1e-4);
  EXPECT_NEAR(values.pixelsPerDegreeLat, 40.0, 1e-4);
  // The reference is the middle pixel, just east of the meridian: a
  // longitude as a receiver gives it.
  EXPECT_NEAR(values.refLon, -179.9875, 1e-4);
  UseCalibration("MAP.RES");
  shared.mapWidthBytes = 100;  // as choosing the 800-pixel map sets it
  struct Place {
    double longitude;
    int x;  // the map pixel that holds it
  } places[] = {{170.0125, 0}, {175.0125, 200}, {179.9875, 399}, {-179.9875, 400}, {-175.0125, 599},
                {-170.0125, 799}};
  for (const Place& place : places) {
    MapPoint point = MapPointFromLatLon(-15.0125f, float(place.longitude));
    EXPECT_EQ(point.x, place.x) << place.longitude;
    EXPECT_EQ(point.y, 200) << place.longitude;
  }
}

}  // namespace
