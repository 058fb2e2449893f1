// mkmap on pictures georeferenced by GDAL's own command-line tools: a GeoTIFF
// tied to its corners with gdal_translate -a_ullr, and the same picture warped
// to UTM and to web Mercator with gdalwarp. The calibration file mkmap writes must put the
// picture's corners where the picture shows them, within a pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "maps/calibration_file.h"
#include "support/peers.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace {

using testing_support::ExitCodeOf;

// The pixels of a map picture file: true for dark.
struct DarkPixels {
  int width = 0;
  int height = 0;
  std::vector<bool> dark;
};

DarkPixels DecodeMap(const std::string& file) {
  DarkPixels map;
  std::size_t at = file.find("\r\n");
  map.height = std::stoi(file);
  map.width = 8 * std::stoi(file.substr(at + 2));
  at = file.find("\r\n", at + 2) + 2;
  for (int y = 0; y < map.height; ++y) {
    std::size_t end = file.find("\r\n", at);
    std::vector<bool> row;
    for (std::size_t i = at; i < end; ++i) {
      int code = static_cast<unsigned char>(file[i]);
      for (int n = 0; n < code / 16 - 1; ++n) {
        for (int bit = 3; bit >= 0; --bit) row.push_back(((code % 16) >> bit & 1) == 0);
      }
    }
    row.resize(std::size_t(map.width), false);
    map.dark.insert(map.dark.end(), row.begin(), row.end());
    at = end + 2;
  }
  return map;
}

// The map pixel of a position, as the moving map computes it.
std::pair<double, double> Place(const CalibrationValues& c, double latitude, double longitude) {
  return {c.refX + std::nearbyint((longitude - c.refLon) * c.pixelsPerDegreeLon),
          c.refY + std::nearbyint((c.refLat - latitude) * c.pixelsPerDegreeLat)};
}

class MkmapGdalPeers : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder.Path(name); }

  // A black picture of 600 by 300 pixels covering 10 to 12 degrees east, 49
  // to 50 degrees north, made by gdal_translate.
  void MakeGeoTiff() {
    std::string pgm = "P5 600 300 255\n" + std::string(600 * 300, '\0');
    folder.WriteFile("black.pgm", pgm);
    ASSERT_EQ(ExitCodeOf("gdal_translate -q -a_srs EPSG:4326 -a_ullr 10 50 12 49 '" + Path("black.pgm") + "' '" +
                  Path("black.tif") + "'"),
              0);
  }

  // mkmap IN into MAP.CGA; the black part's outermost pixels, and the
  // calibration file.
  void Convert(const std::string& input, const std::string& options, CalibrationValues& calibration, int& left,
               int& top, int& right, int& bottom) {
    ASSERT_EQ(ExitCodeOf("'" TERRIX_TOOL_BINARY "' mkmap '" + Path(input) + "' '" + Path("MAP.CGA") + "' " + options +
                         " 2>/dev/null"),
              0);
    ASSERT_TRUE(ParseCalibrationText(folder.ReadFile("MAP.RES"), calibration));
    DarkPixels map = DecodeMap(folder.ReadFile("MAP.CGA"));
    left = map.width;
    top = map.height;
    right = bottom = -1;
    for (int y = 0; y < map.height; ++y) {
      for (int x = 0; x < map.width; ++x) {
        if (!map.dark[std::size_t(y) * std::size_t(map.width) + std::size_t(x)]) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    ASSERT_GE(right, left) << "no dark pixel in the map";
  }

  void ExpectCornersWithinAPixel(const std::string& input, const std::string& options = "") {
    CalibrationValues calibration;
    int left = 0, top = 0, right = 0, bottom = 0;
    Convert(input, options, calibration, left, top, right, bottom);
    // A corner of the picture is the outer corner of its corner pixel.
    auto [westX, northY] = Place(calibration, 50.0, 10.0);
    auto [eastX, southY] = Place(calibration, 49.0, 12.0);
    EXPECT_NEAR(westX, left, 1.0);
    EXPECT_NEAR(northY, top, 1.0);
    EXPECT_NEAR(eastX, right + 1, 1.0);
    EXPECT_NEAR(southY, bottom + 1, 1.0);
  }

  testing_support::TempFolder folder{"mkmap-gdal"};
};

// Its 300 rows a degree kept, or shaped for the screen: at 49.5 degrees north
// a degree of latitude takes 300 / (2.4 cos 49.5) = 192.5 rows, 192 in all.
TEST_F(MkmapGdalPeers, AGeoTiffTiedToItsCornersByGdalTranslate) {
  REQUIRE_PEER("gdal_translate");
  MakeGeoTiff();
  struct Case {
    const char* options;
    double pixelsPerDegreeLat;
  } cases[] = {{"--keep-pixels", 300.0}, {"", 192.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    ExpectCornersWithinAPixel("black.tif", c.options);
    CalibrationValues calibration;
    ASSERT_TRUE(ParseCalibrationText(folder.ReadFile("MAP.RES"), calibration));
    EXPECT_NEAR(calibration.pixelsPerDegreeLon, 300.0, 1e-3);
    EXPECT_NEAR(calibration.pixelsPerDegreeLat, c.pixelsPerDegreeLat, 1e-3);
  }
}

// UTM zone 32 north, and the web Mercator of online maps.
TEST_F(MkmapGdalPeers, TheSamePictureWarpedToOtherProjectionsByGdalwarp) {
  REQUIRE_PEER("gdal_translate");
  REQUIRE_PEER("gdalwarp");
  MakeGeoTiff();
  for (const char* projection : {"EPSG:32632", "EPSG:3857"}) {
    SCOPED_TRACE(projection);
    // Outside the picture the warp writes white, as paper.
    ASSERT_EQ(ExitCodeOf(std::string("gdalwarp -q -overwrite -t_srs ") + projection + " -dstnodata 255 '" +
                         Path("black.tif") + "' '" + Path("projected.tif") + "'"),
              0);
    ExpectCornersWithinAPixel("projected.tif");
    ExpectCornersWithinAPixel("projected.tif", "--keep-pixels");
  }
}

}  // namespace
