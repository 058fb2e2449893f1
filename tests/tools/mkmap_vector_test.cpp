// mkmap on vector data: a small OpenStreetMap file written by hand, GeoJSON,
// and Natural Earth as the demo map is made from it, read back through the
// program's own map routines.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "maps/map_geometry.h"
#include "mkmap_fixture.h"

namespace {

using tools_testing::Bitmap;
using tools_testing::MkmapTest;

// 10.0 to 10.1 degrees east, 54.0 to 54.05 north: a coast along 54.04 north
// (the sea beyond it), a motorway north and south at 10.02 east, a footpath
// at 10.08 east, a railway along 54.01 north, a lake from 10.04 to 10.06 east
// and 54.015 to 54.03 north, a country's border (a boundary relation) round
// 10.085 to 10.095 east, 54.003 to 54.012 north, and a town at 10.07 east,
// 54.035 north.
const char kOsm[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<osm version="0.6" generator="hand">
  <node id="1" lat="54.04" lon="9.99" version="1"/>
  <node id="2" lat="54.04" lon="10.11" version="1"/>
  <node id="3" lat="54.00" lon="10.02" version="1"/>
  <node id="4" lat="54.04" lon="10.02" version="1"/>
  <node id="5" lat="54.00" lon="10.08" version="1"/>
  <node id="6" lat="54.04" lon="10.08" version="1"/>
  <node id="7" lat="54.01" lon="9.99" version="1"/>
  <node id="8" lat="54.01" lon="10.11" version="1"/>
  <node id="11" lat="54.015" lon="10.04" version="1"/>
  <node id="12" lat="54.015" lon="10.06" version="1"/>
  <node id="13" lat="54.03" lon="10.06" version="1"/>
  <node id="14" lat="54.03" lon="10.04" version="1"/>
  <node id="21" lat="54.003" lon="10.085" version="1"/>
  <node id="22" lat="54.003" lon="10.095" version="1"/>
  <node id="23" lat="54.012" lon="10.095" version="1"/>
  <node id="24" lat="54.012" lon="10.085" version="1"/>
  <node id="31" lat="54.035" lon="10.07" version="1">
    <tag k="place" v="town"/>
    <tag k="name" v="HAFEN"/>
  </node>
  <way id="101" version="1"><nd ref="1"/><nd ref="2"/><tag k="natural" v="coastline"/></way>
  <way id="102" version="1"><nd ref="3"/><nd ref="4"/><tag k="highway" v="motorway"/></way>
  <way id="103" version="1"><nd ref="5"/><nd ref="6"/><tag k="highway" v="footway"/></way>
  <way id="104" version="1"><nd ref="7"/><nd ref="8"/><tag k="railway" v="rail"/></way>
  <way id="105" version="1">
    <nd ref="11"/><nd ref="12"/><nd ref="13"/><nd ref="14"/><nd ref="11"/>
    <tag k="natural" v="water"/>
  </way>
  <way id="106" version="1"><nd ref="21"/><nd ref="22"/><nd ref="23"/><nd ref="24"/><nd ref="21"/></way>
  <relation id="201" version="1">
    <member type="way" ref="106" role="outer"/>
    <tag k="type" v="boundary"/>
    <tag k="boundary" v="administrative"/>
    <tag k="admin_level" v="2"/>
  </relation>
</osm>
)";

const char kOsmMap[] = "mkmap hand.osm MAP.CGA --bounds 10,54,10.1,54.05 --pixels-per-degree 6000";

class MkmapVectorTest : public MkmapTest {
 protected:
  // The map pixel the calibration gives a place.
  MapPoint At(double lon, double lat) const { return MapPointFromLatLon(float(lat), float(lon)); }

  // Whether a dark pixel lies within a pixel of (x, y).
  static bool DarkNear(const Bitmap& map, MapPoint point) {
    for (int y = point.y - 1; y <= point.y + 1; ++y) {
      for (int x = point.x - 1; x <= point.x + 1; ++x) {
        if (x >= 0 && y >= 0 && x < map.width && y < map.height && map.at(x, y) == 0) return true;
      }
    }
    return false;
  }

  // The share of lit pixels in the box of `reach` columns and rows round a point.
  static double LitShare(const Bitmap& map, MapPoint point, int reachX, int reachY) {
    int lit = 0, all = 0;
    for (int y = point.y - reachY; y <= point.y + reachY; ++y) {
      for (int x = point.x - reachX; x <= point.x + reachX; ++x) {
        lit += map.at(x, y);
        ++all;
      }
    }
    return double(lit) / all;
  }
};

// Without a choice, an OpenStreetMap file shows its coast, water, motorways,
// railways and borders, and not its footpaths; the lake is a light dither.
TEST_F(MkmapVectorTest, AnOsmFileShowsItsMainFeatures) {
  machine.WriteFile("hand.osm", kOsm);
  ASSERT_EQ(Tool(kOsmMap), 0) << Errors();
  // 0.1 degrees at 6000 pixels a degree; 0.05 degrees of latitude at 54.025
  // north shaped for the screen: 300 / (2.4 cos 54.025) = 212.7 rows.
  ASSERT_TRUE(Exists("MAP.RES"));
  EXPECT_EQ(std::stoi(machine.ReadFile("MAP.CGA")), 213);
  Bitmap map = LoadWholeMap("MAP.CGA");
  EXPECT_EQ(map.width, 640);
  UseCalibration("MAP.RES");
  for (double lat : {54.002, 54.012, 54.025, 54.035}) {
    EXPECT_TRUE(DarkNear(map, At(10.02, lat))) << "motorway at " << lat;
    EXPECT_FALSE(DarkNear(map, At(10.08, lat + 0.001))) << "footpath at " << lat;
  }
  for (double lon : {10.005, 10.03, 10.07, 10.099}) {
    EXPECT_TRUE(DarkNear(map, At(lon, 54.04))) << "coast at " << lon;
    EXPECT_TRUE(DarkNear(map, At(lon, 54.01))) << "railway at " << lon;
  }
  // The lake's shore and the border are lines; the lake's water is dithered
  // to about 176 / 255 of its pixels lit, the land round it white.
  EXPECT_TRUE(DarkNear(map, At(10.05, 54.015)));
  EXPECT_TRUE(DarkNear(map, At(10.04, 54.022)));
  EXPECT_TRUE(DarkNear(map, At(10.09, 54.003)));
  EXPECT_TRUE(DarkNear(map, At(10.095, 54.008)));
  double water = LitShare(map, At(10.05, 54.0225), 40, 12);
  EXPECT_GT(water, 0.6);
  EXPECT_LT(water, 0.78);
  EXPECT_EQ(LitShare(map, At(10.03, 54.025), 15, 10), 1.0) << "land is paper";
  EXPECT_EQ(LitShare(map, At(10.09, 54.0075), 10, 4), 1.0) << "a border is drawn, not filled";
  EXPECT_NE(Errors().find("drawn: areas: multipolygons (selected); lines: lines (selected), multipolygons (selected)"),
            std::string::npos)
      << Errors();

  // The places of the place databases within the map are marked too.
  machine.WriteFile("CITIES.DAT", "\"HAFEN\",10.07,54.035,10\r\n\"KIEL\",10.13,54.32,20\r\n");
  machine.WriteFile("AIRPORTS.DAT", "\"EDHF\",\"HAFEN FELD\",10.03,54.025,50,\"2E\",\"09/27\",\"\"\r\n");
  ASSERT_EQ(Tool(std::string(kOsmMap) + " --places CITIES.DAT --places AIRPORTS.DAT"), 0) << Errors();
  Bitmap places = LoadWholeMap("MAP.CGA");
  EXPECT_EQ(LitShare(places, At(10.07, 54.035), 2, 1), 0.0);
  EXPECT_EQ(LitShare(places, At(10.03, 54.025), 2, 1), 0.0);
  EXPECT_NE(Errors().find("2 places marked"), std::string::npos) << Errors();

  // Marks alone are drawn over the same map.
  ASSERT_EQ(Tool(std::string(kOsmMap) + " --marks \"points WHERE place = 'town'\""), 0) << Errors();
  Bitmap marked = LoadWholeMap("MAP.CGA");
  EXPECT_EQ(LitShare(marked, At(10.07, 54.035), 2, 1), 0.0);
  EXPECT_TRUE(DarkNear(marked, At(10.02, 54.025)));
}

// The user's own layers, each with its WHERE as ogr2ogr takes it, and marks
// for points.
TEST_F(MkmapVectorTest, TheUserChoosesLayersAndFeatures) {
  machine.WriteFile("hand.osm", kOsm);
  ASSERT_EQ(Tool(std::string(kOsmMap) + " --lines \"lines WHERE highway = 'footway'\" --marks "
                                        "\"points where place IN ('town', 'city')\""),
            0)
      << Errors();
  Bitmap map = LoadWholeMap("MAP.CGA");
  UseCalibration("MAP.RES");
  EXPECT_TRUE(DarkNear(map, At(10.08, 54.025)));
  EXPECT_FALSE(DarkNear(map, At(10.02, 54.025))) << "the motorway is not chosen";
  EXPECT_FALSE(DarkNear(map, At(10.03, 54.04))) << "nor the coast";
  // The town's mark: a box of 7 columns by 3 rows round its pixel.
  MapPoint town = At(10.07, 54.035);
  EXPECT_EQ(LitShare(map, town, 2, 1), 0.0);
  EXPECT_EQ(LitShare(map, {town.x + 8, town.y}, 1, 1), 1.0);
}

TEST_F(MkmapVectorTest, LayersAndWheresThatCannotBeDrawnAreRefused) {
  machine.WriteFile("hand.osm", kOsm);
  struct Case {
    std::string options;
    int status;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {" --lines roads", 1,
            "hand.osm: has no layer \"roads\" (its layers: points, lines, multilinestrings, multipolygons, "
            "other_relations)"},
           {" --lines 'lines WHERE highway =='", 1, "hand.osm: cannot select \"highway ==\" in layer lines"},
           {" --lines ' WHERE highway = 1'", 2, "--lines takes a layer's name"},
           {" --width 600", 2, "give the scale as --pixels-per-degree or as --width, not both"},
           {" --area-grey 256", 2, "--area-grey takes a lightness from 0 to 255"},
       }) {
    EXPECT_EQ(Tool(kOsmMap + c.options), c.status) << c.options;
    EXPECT_NE(Errors().find(c.message), std::string::npos) << c.options << "\n" << Errors();
    EXPECT_EQ(FilesExcept({"hand.osm"}), std::vector<std::string>{}) << c.options;
  }
  EXPECT_EQ(Tool("mkmap hand.osm MAP.CGA --pixels-per-degree 6000"), 2);
  EXPECT_NE(Errors().find("hand.osm is vector data: give the map's edges with --bounds"), std::string::npos)
      << Errors();
  EXPECT_EQ(Tool("mkmap hand.osm MAP.CGA --bounds 10,54,10.1,54.05"), 2);
  EXPECT_NE(Errors().find("vector data needs a scale"), std::string::npos) << Errors();
  EXPECT_EQ(Tool("mkmap hand.osm MAP.CGA --width 600 --point 1,1,10,54 --point 5,5,11,53"), 2);
  EXPECT_NE(Errors().find("reference points are for pictures"), std::string::npos) << Errors();
}

// GeoJSON with no choice: its polygons filled and outlined, its lines drawn,
// in the greys asked for; --keep-pixels keeps a degree as many rows as columns.
TEST_F(MkmapVectorTest, GeoJsonAreasAndLinesInTheGreysAskedFor) {
  machine.WriteFile("shapes.geojson", R"({"type": "FeatureCollection", "features": [
    {"type": "Feature", "properties": {}, "geometry": {"type": "Polygon",
      "coordinates": [[[1, 1], [5, 1], [5, 4], [1, 4], [1, 1]]]}},
    {"type": "Feature", "properties": {}, "geometry": {"type": "LineString",
      "coordinates": [[6, 0.5], [6, 4.5]]}}]})");
  ASSERT_EQ(Tool("mkmap shapes.geojson MAP.CGA --bounds 0,0,8,5 --width 800 --keep-pixels --area-grey 0 "
                 "--paper-grey 255"),
            0)
      << Errors();
  EXPECT_EQ(std::stoi(machine.ReadFile("MAP.CGA")), 500);
  Bitmap map = LoadWholeMap("MAP.CGA");
  UseCalibration("MAP.RES");
  EXPECT_EQ(LitShare(map, At(3, 2.5), 100, 60), 0.0) << "the area in black";
  EXPECT_EQ(LitShare(map, At(0.5, 2.5), 20, 20), 1.0);
  EXPECT_EQ(LitShare(map, At(7, 2.5), 20, 20), 1.0);
  EXPECT_TRUE(DarkNear(map, At(6, 2)));
  EXPECT_TRUE(DarkNear(map, At(6, 4)));

  // The same shapes in web Mercator metres are taken to degrees first.
  auto x = [](double lon) { return std::to_string(lon * 6378137.0 * 3.14159265358979323846 / 180.0); };
  auto y = [](double lat) {
    return std::to_string(6378137.0 * std::log(std::tan(3.14159265358979323846 / 4 + lat * 3.14159265358979323846 / 360.0)));
  };
  machine.WriteFile("mercator.geojson",
                    R"({"type": "FeatureCollection", "crs": {"type": "name", "properties": {"name": "EPSG:3857"}},
    "features": [{"type": "Feature", "properties": {}, "geometry": {"type": "Polygon", "coordinates": [[[)" + x(1) +
                        "," + y(1) + "],[" + x(5) + "," + y(1) + "],[" + x(5) + "," + y(4) + "],[" + x(1) + "," + y(4) +
                        "],[" + x(1) + "," + y(1) + R"(]]]}}]})");
  ASSERT_EQ(Tool("mkmap mercator.geojson MERC.CGA --bounds 0,0,8,5 --width 800 --keep-pixels --area-grey 0"), 0)
      << Errors();
  Bitmap mercator = LoadWholeMap("MERC.CGA");
  EXPECT_EQ(LitShare(mercator, At(3, 2.5), 100, 60), 0.0);
  EXPECT_EQ(LitShare(mercator, At(0.5, 2.5), 20, 20), 1.0);
  EXPECT_EQ(LitShare(mercator, At(6, 2.5), 40, 20), 1.0);
}

struct DemoMapCase {
  const char* name;
  const char* options;
};

class MkmapDemoMaps : public MkmapVectorTest, public ::testing::WithParamInterface<DemoMapCase> {};

// The options of scripts/make-demo-map.sh.
INSTANTIATE_TEST_SUITE_P(
    Script, MkmapDemoMaps,
    ::testing::Values(DemoMapCase{"BALTIC", "--bounds 8,53.5,15,58 --width 2100 --height 1000 "
                                            "--title 'WESTERN BALTIC - NATURAL EARTH 1:10M'"},
                      DemoMapCase{"NORTH", "--bounds 8,57.5,15,62 --pixels-per-degree 300 "
                                           "--title 'SKAGERRAK AND OSLO - NATURAL EARTH 1:10M'"}));

// Natural Earth as the demo script takes it (tests/data/natural-earth): one
// mkmap call makes each demo map that data/demo holds, byte for byte.
TEST_P(MkmapDemoMaps, NaturalEarthMakesTheDemoMap) {
  const std::string name = GetParam().name;
  std::filesystem::copy_file(TERRIX_SOURCE_DIR "/tests/data/natural-earth/demo-maps-10m.shp.zip", Path("ne.shp.zip"));
  ASSERT_EQ(Tool("mkmap ne.shp.zip " + name + ".CGA " + GetParam().options +
                 " --areas land --lines countries --area-grey 255 --paper-grey 176"),
            0)
      << Errors();
  for (const std::string file : {name + ".CGA", name + ".RES"}) {
    std::filesystem::copy_file(TERRIX_SOURCE_DIR "/data/demo/" + file, Path("DEMO-" + file));
    EXPECT_TRUE(machine.ReadFile(file) == machine.ReadFile("DEMO-" + file)) << file;
  }
}

}  // namespace
