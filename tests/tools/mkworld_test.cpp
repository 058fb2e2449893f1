// mkworld and coordinates that are not degrees: refused with what to do,
// never piled up at a corner of the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/peers.h"
#include "tool_folder.h"

namespace {

using MkworldRange = tools_testing::ToolFolderTest;

std::string LineGeoJson(const std::string& coordinates, const std::string& crs = "") {
  return R"({"type":"FeatureCollection",)" + crs + R"("features":[{"type":"Feature","properties":{},)"
         R"("geometry":{"type":"LineString","coordinates":[)" + coordinates + "]}}]}";
}

TEST_F(MkworldRange, RefusesCoordinatesOutsideTheRangesOfDegrees) {
  const struct {
    const char* coordinates;
    const char* told;
  } cases[] = {
      // UTM metres without a "crs" member: read as degrees they would all lie at 90N 180E.
      {"[500000,6000000],[510000,6010000]", "2 points lie outside longitude -180 to 180 and latitude -90 to 90 "
                                            "(the first at 500000, 6000000)"},
      {"[179,10],[181,10],[179,11]", "1 point lies outside longitude -180 to 180 and latitude -90 to 90 "
                                     "(the first at 181, 10)"},
      {"[10,89],[10,90.5]", "1 point lies outside longitude -180 to 180 and latitude -90 to 90 (the first at 10, 90.5)"},
  };
  for (const auto& c : cases) {
    folder.WriteFile("WORLD.DAT", "old");
    folder.WriteFile("in.geojson", LineGeoJson(c.coordinates));
    EXPECT_EQ(Tool("mkworld in.geojson WORLD.DAT"), 1) << c.coordinates;
    EXPECT_NE(Err().find(std::string("terrix-tool mkworld: in.geojson: ") + c.told), std::string::npos) << Err();
    EXPECT_NE(Err().find("ogr2ogr -t_srs EPSG:4326"), std::string::npos) << Err();
    const std::string errors = Err();
      EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(folder.ReadFile("WORLD.DAT"), "old");
  }
}

TEST_F(MkworldRange, TakesTheEdgesAndCountsTheDroppedPoints) {
  // 180.0000001 is the meridian with a rounding error of the data; 0.001
  // degree east rounds to the same point of the file's 1/182 degree.
  folder.WriteFile("in.geojson", LineGeoJson("[170,10],[170.001,10],[180.0000001,-90.0000001]"));
  ASSERT_EQ(Tool("mkworld in.geojson WORLD.DAT"), 0) << Err();
  EXPECT_EQ(Out(), "mkworld: 1 group, 2 points written to WORLD.DAT; 1 point dropped (repeats after rounding to "
                   "the file's units)\n");
  EXPECT_EQ(Err(), "");
}

// The way the refusal tells: the data reprojected by ogr2ogr are taken.
TEST_F(MkworldRange, DataReprojectedAsToldAreTaken) {
  REQUIRE_PEER("ogr2ogr");
  folder.WriteFile("utm.geojson", LineGeoJson("[500000,6000000],[510000,6010000]"));
  ASSERT_EQ(Tool("mkworld utm.geojson WORLD.DAT"), 1);
  ASSERT_EQ(Shell("ogr2ogr -s_srs EPSG:32633 -t_srs EPSG:4326 lonlat.geojson utm.geojson"), 0) << Err();
  ASSERT_EQ(Tool("mkworld lonlat.geojson WORLD.DAT"), 0) << Err();
  EXPECT_EQ(folder.ReadFile("WORLD.DAT").size(), 4u * 5) << "a header, a box and two points";
}

}  // namespace
