// mkworld and coordinates that are not degrees: refused with what to do,
// never piled up at a corner of the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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

// An island across the meridian, as a data set stores it (a ring that
// begins on its west side), is drawn up to the meridian on both edges of the
// map; a line that begins along the frame leaves no dot there.
TEST_F(MkworldRange, LinesReachTheMeridianAndLeaveNoDotAtTheFrame) {
  const struct {
    const char* what;
    const char* geometry;
    const char* summary;
    int pointsOnTheMeridian;
  } cases[] = {
      {"an island across the meridian",
       R"({"type":"Polygon","coordinates":[[[178,-17],[-178,-16],[-179,-18],[179,-18],[178,-17]]]})",
       "mkworld: 2 groups, 8 points written to WORLD.DAT; 0 points dropped (repeats after rounding to "
       "the file's units)\n",
       4},
      {"a line begun along the meridian", R"({"type":"LineString","coordinates":[[180,10],[180,20],[170,20]]})",
       "mkworld: 1 group, 2 points written to WORLD.DAT; 0 points dropped (repeats after rounding to "
       "the file's units)\n",
       1},
  };
  for (const auto& c : cases) {
    folder.WriteFile("in.geojson", std::string(R"({"type":"FeatureCollection","features":[{"type":"Feature",)") +
                                       R"("properties":{},"geometry":)" + c.geometry + "}]}");
    ASSERT_EQ(Tool("mkworld in.geojson WORLD.DAT"), 0) << Err();
    EXPECT_EQ(Out(), c.summary) << c.what;
    // Each group: a header, its box, then its points. The ends of groups on
    // the meridian (32767 units from the middle) are counted.
    const std::string bytes = folder.ReadFile("WORLD.DAT");
    auto integer = [&](std::size_t at) {
      return std::int16_t(std::uint16_t(std::uint8_t(bytes[at])) | std::uint16_t(std::uint8_t(bytes[at + 1]) << 8));
    };
    int onTheMeridian = 0;
    for (std::size_t group = 0; group + 12 <= bytes.size();) {
      const std::size_t count = std::size_t(integer(group + 2));
      const std::size_t first = group + 12, last = first + 4 * (count - 1);
      ASSERT_LE(last + 4, bytes.size()) << c.what;
      onTheMeridian += (std::abs(integer(first + 2)) == 32767) + (std::abs(integer(last + 2)) == 32767);
      group = last + 4;
    }
    EXPECT_EQ(onTheMeridian, c.pointsOnTheMeridian) << c.what;
  }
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
