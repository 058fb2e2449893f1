// terrix-tool's place and coastline converters against their peers: mkworld
// gives the same coastline file from a GeoJSON and from the same data turned
// into a Shapefile by GDAL's ogr2ogr; what mkplaces writes, the search of
// menu entries 1B and 1C (terrix-tool search) finds again, place by place.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/peers.h"
#include "tool_folder.h"

namespace {

// Runs the place and coastline converters as commands in a test folder and checks their exit
// status, their messages and the files they leave. A test writes its input, runs the tool, and
// then compares the database byte for byte, takes it apart into coastline groups, or asks the
// search command for its records. The output and error texts are those of the latest command, so a
// check on them has to come before the next command is run. Status 0 is success, 1 an input,
// output or encoding that could not be used, and 2 a command line that cannot be understood.
class PlaceConverters : public tools_testing::ToolFolderTest {
 protected:
  // Splits the standard output of the latest command at its line feeds. The line feed that ends
  // the last line adds no empty entry, so a search without matches gives an empty list and a
  // summary of one line gives one entry.
  std::vector<std::string> OutputLines() const {
    std::vector<std::string> lines;
    std::istringstream in(Out());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

// The groups of a coastline file: for each, its bounding box and points as
// (latitude, longitude) in file units.
struct Group {
  // Signed file units: 32767 stands for 90 degrees of latitude or 180 degrees of longitude, so a
  // unit of latitude is half as many degrees as one of longitude. The order of the members is the
  // order in the file, which the initialiser in Groups relies on.
  std::int16_t north, west, south, east;
  // Latitude comes first here, while GeoJSON gives longitude first: the point [20,0] is stored as
  // (0, 3641).
  std::vector<std::pair<int, int>> points;
};
// Walks the file group by group: a header of two words, of which the second is the number of
// points, then four words of box, then two words for each point. An empty file gives no groups.
std::vector<Group> Groups(const std::string& bytes) {
  auto word = [&](std::size_t at) {
    // Words are low byte first. The casts to unsigned keep a byte of 128 or more from spreading
    // its sign over the other byte; the outer cast then restores the sign of the whole word, so
    // the bytes 01 80 become 0x8001, which is -32767.
    return std::int16_t(std::uint8_t(bytes[at]) | (std::uint8_t(bytes[at + 1]) << 8));
  };
  std::vector<Group> groups;
  // The step is left to the body, because the length of a group depends on its number of points.
  // Fewer than 12 bytes at the end are no group and are passed over.
  for (std::size_t k = 0; k + 12 <= bytes.size();) {
    Group group{word(k + 4), word(k + 6), word(k + 8), word(k + 10), {}};
    int n = word(k + 2);
    k += 12;
    // The offset moves along with the point counter and so stands at the next group's header when
    // the loop ends. If the file ends within a group, the loop stops there and the group has fewer
    // points than its header says, which the tests on the number of points would show.
    for (int i = 0; i < n && k + 4 <= bytes.size(); ++i, k += 4) group.points.push_back({word(k), word(k + 2)});
    groups.push_back(group);
  }
  return groups;
}

// Land with a lake, an island made of two parts, and a ring across the
// 180-degree meridian, as GeoJSON gives them (outer rings counterclockwise).
const char kLand[] = R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"name":"big"},"geometry":{"type":"Polygon","coordinates":[
  [[0,0],[20,0],[20,10],[0,10],[0,0]],
  [[5,3],[5,6],[8,6],[8,3],[5,3]]]}},
{"type":"Feature","properties":{"name":"islands"},"geometry":{"type":"MultiPolygon","coordinates":[
  [[[-40,-20],[-38,-20],[-39,-18],[-40,-20]]],
  [[[-30,-20],[-28,-20],[-29,-18],[-30,-20]]]]}},
{"type":"Feature","properties":{"name":"date line"},"geometry":{"type":"Polygon","coordinates":[
  [[170,50],[-170,50],[-170,60],[170,60],[170,50]]]}}
]})";

// Follows one set of land areas through mkworld and checks scaling, boxes, ring direction and the
// split at the meridian on the decoded groups, then the effect of simplifying on a separate line.
TEST_F(PlaceConverters, MkworldWritesGroupsWithTheirBoundingBoxes) {
  WriteFile("land.geojson", kLand);
  ASSERT_EQ(Tool("mkworld land.geojson WORLD.DAT"), 0) << ReadFile("err.txt");
  std::vector<Group> groups = Groups(ReadFile("WORLD.DAT"));
  // The outer ring, the lake, two islands, and the ring across the meridian
  // in two pieces, one at either edge of the map.
  ASSERT_EQ(groups.size(), 6u);
  // The groups come in the order of the features and their rings, so fixed indexes can be used
  // once the count of six is asserted.
  const Group& outer = groups[0];
  EXPECT_EQ(outer.points.size(), 5u);
  EXPECT_EQ(outer.points.front(), std::make_pair(0, 0));
  EXPECT_EQ(outer.points[1], std::make_pair(0, 3641));  // 20 degrees east: 20 * 182.04 = 3640.8
  EXPECT_EQ(outer.north, 3641);                         // 10 * 364.08 = 3640.8
  EXPECT_EQ(outer.west, 0);
  EXPECT_EQ(outer.south, 0);
  EXPECT_EQ(outer.east, 3641);
  // The lake runs clockwise.
  EXPECT_EQ(groups[1].points[1], std::make_pair(2184, 910));  // (6, 5)
  // The comparisons include equality, because the box touches the outermost points. A box that is
  // too small in any direction fails here, for the island groups as well, whose boxes are not
  // compared with fixed numbers.
  for (const Group& group : groups) {
    for (auto [lat, lon] : group.points) {
      EXPECT_LE(lat, group.north);
      EXPECT_GE(lat, group.south);
      EXPECT_GE(lon, group.west);
      EXPECT_LE(lon, group.east);
    }
  }
  // Nothing crosses the map from one edge to the other.
  for (const Group& group : groups) {
    // Starts at the second point so that each one has a predecessor. A group of a single point has
    // no step to check.
    for (std::size_t i = 1; i < group.points.size(); ++i) {
      // 16384 units are 90 degrees. The longest real step in this data is 20 degrees, or 3641
      // units, while an unsplit step from 170 east to 170 west would be 2 * 30947 = 61894 units.
      EXPECT_LT(std::abs(group.points[i].second - group.points[i - 1].second), 16384);
    }
  }
  // The ring across the meridian: one piece ends at the east edge, the other
  // begins at the west edge.
  EXPECT_EQ(groups[4].west, -32767);
  // The ring begins at 170 east and its first step crosses the meridian. A closed ring is started
  // after its first break, so the western piece is written before the eastern one: 170 * 182.04 =
  // 30947.
  EXPECT_EQ(groups[4].east, -30947);  // 170 degrees west
  EXPECT_EQ(groups[5].west, 30947);
  EXPECT_EQ(groups[5].east, 32767);
  EXPECT_NE(ReadFile("out.txt").find("mkworld: 6 groups"), std::string::npos) << ReadFile("out.txt");

  // Simplified, a ring keeps its corners and loses the points between them.
  WriteFile("wiggly.geojson", R"({"type":"LineString","coordinates":[[0,0],[1,0.001],[2,0],[3,0.001],[4,0],[4,4]]})");
  // A bare geometry without a feature around it is accepted as input too.
  ASSERT_EQ(Tool("mkworld wiggly.geojson FINE.DAT"), 0) << ReadFile("err.txt");
  ASSERT_EQ(Tool("mkworld wiggly.geojson COARSE.DAT --simplify 0.01"), 0) << ReadFile("err.txt");
  // The bumps of 0.001 degree are 0.36 units and round to zero, but neighbouring points still
  // differ by 182 units of longitude, so none is dropped as a repeat and all six remain.
  EXPECT_EQ(Groups(ReadFile("FINE.DAT")).at(0).points.size(), 6u);
  // The tolerance of 0.01 degree is ten times the height of the bumps. What stays is the start,
  // the corner at [4,0] and the end.
  EXPECT_EQ(Groups(ReadFile("COARSE.DAT")).at(0).points.size(), 3u);
}

// The existing database serves as the witness: after four failed runs, two on the data and two on
// the command line, it must still hold its old bytes.
TEST_F(PlaceConverters, MkworldRefusesWhatItCannotUseAndLeavesTheOldFile) {
  WriteFile("WORLD.DAT", "old");
  WriteFile("points.geojson", R"({"type":"Point","coordinates":[1,2]})");
  // The file can be read, but a point gives no line to draw, so this is a failure of the data and
  // not of usage.
  EXPECT_EQ(Tool("mkworld points.geojson WORLD.DAT"), 1);
  EXPECT_EQ(Tool("mkworld missing.geojson WORLD.DAT"), 1);
  EXPECT_EQ(Tool("mkworld points.geojson"), 2);
  EXPECT_EQ(Tool("mkworld points.geojson WORLD.DAT --simplify x"), 2);
  EXPECT_EQ(ReadFile("WORLD.DAT"), "old");
  WriteFile("land.geojson", kLand);
  // The input is good this time, so the failure can come only from the output path, and the
  // message has to name it.
  EXPECT_EQ(Tool("mkworld land.geojson no-such-folder/WORLD.DAT"), 1);
  EXPECT_NE(ReadFile("err.txt").find("no-such-folder"), std::string::npos);
}

// Compares whole files, so the same rings have to come out in the same order, direction and
// rounding from each format. The land brings holes, parts and a crossing; the coast brings open
// lines, one of which also crosses the meridian.
TEST_F(PlaceConverters, MkworldGivesTheSameFileFromGeoJsonAndShapefile) {
  REQUIRE_PEER("ogr2ogr");
  WriteFile("land.geojson", kLand);
  WriteFile("coast.geojson", R"({"type":"FeatureCollection","features":[
    {"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[1,1],[2,3],[4,2],[179.5,5],[-179.5,6]]}},
    {"type":"Feature","properties":{},"geometry":{"type":"MultiLineString","coordinates":[[[-10,-10],[-11,-12]],[[30,40],[31,41],[32,40]]]}}]})");
  for (const char* name : {"land", "coast"}) {
    ASSERT_EQ(Shell(std::string("ogr2ogr -f 'ESRI Shapefile' ") + name + ".shp " + name + ".geojson"), 0)
        << ReadFile("err.txt");
    ASSERT_EQ(Tool(std::string("mkworld ") + name + ".geojson FROM-JSON.DAT"), 0) << ReadFile("err.txt");
    ASSERT_EQ(Tool(std::string("mkworld ") + name + ".shp FROM-SHP.DAT"), 0) << ReadFile("err.txt");
    // Two empty files would be equal as well, so the comparison proves something only after this
    // check.
    EXPECT_FALSE(ReadFile("FROM-JSON.DAT").empty()) << name;
    EXPECT_EQ(ReadFile("FROM-JSON.DAT"), ReadFile("FROM-SHP.DAT")) << name;
  }
  // And through a GeoPackage.
  ASSERT_EQ(Shell("ogr2ogr -f GPKG land.gpkg land.geojson"), 0) << ReadFile("err.txt");
  // The loop left the coast's result in FROM-JSON.DAT, so the land has to be converted again
  // before the GeoPackage is compared with it.
  ASSERT_EQ(Tool("mkworld land.geojson FROM-JSON.DAT"), 0);
  ASSERT_EQ(Tool("mkworld land.gpkg FROM-GPKG.DAT"), 0) << ReadFile("err.txt");
  EXPECT_EQ(ReadFile("FROM-JSON.DAT"), ReadFile("FROM-GPKG.DAT"));
  // Projected data (web Mercator) is brought back to degrees.
  ASSERT_EQ(Shell("ogr2ogr -f GPKG -t_srs EPSG:3857 mercator.gpkg land.geojson"), 0) << ReadFile("err.txt");
  ASSERT_EQ(Tool("mkworld mercator.gpkg FROM-MERCATOR.DAT"), 0) << ReadFile("err.txt");
  // Projecting to metres and back leaves tiny errors in the degrees. They vanish when the
  // coordinates are rounded to file units, which is why exact equality can be asked for.
  EXPECT_EQ(ReadFile("FROM-JSON.DAT"), ReadFile("FROM-MERCATOR.DAT"));
}

// Places with every kind of text the record layout cannot carry as it is.
const char kCities[] = R"([
  {"name": "Berlin", "lat": "52.52437", "lng": "13.41053"},
  {"name": "Sant Julià de Lòria", "lat": 42.46372, "lng": 1.49129, "elevation": 1000},
  {"name": "Łódź", "latitude": 51.75, "longitude": 19.46667},
  {"name": "The \"Quoted\" Town", "lat": "-33.25", "lng": "-0.5", "elevation_ft": "500"},
  {"name": "Comma, Town", "lat": 5.05, "lng": 10},
  {"name": "Line\r\nBreak", "lat": 1, "lng": 2},
  {"name": "Москва", "lat": 55.75, "lng": 37.62},
  {"name": "Nowhere", "lat": "north", "lng": 3},
  {"name": "Too far", "lat": 95, "lng": 3},
  {"name": "   ", "lat": 1, "lng": 1}
])";

// Seven of the ten places become records. "north" is no position, latitude 95 is out of range, and
// a name of blanks counts as no name; the summary has to give each of these its own cause.
TEST_F(PlaceConverters, MkplacesWritesTheRecordLayoutAndMapsWhatItCannotCarry) {
  WriteFile("cities.json", kCities);
  ASSERT_EQ(Tool("mkplaces cities cities.json CITIES.DAT"), 0) << ReadFile("err.txt");
  // A record is the name, longitude, latitude and altitude in whole feet, ended by CR LF, with 0
  // for an unknown altitude. "elevation" is in metres, so 1000 becomes 3280.8 and is rounded to
  // 3281, while "elevation_ft" is taken as it is. The literal is split after \xA2 because the d
  // that follows would otherwise be read as another hexadecimal digit.
  const std::string expected =
      "\"Berlin\",13.41053,52.52437,0\r\n"
      "\"Sant Juli\x85 de L\x95ria\",1.49129,42.46372,3281\r\n"  // 1000 m; the PC has à and ò
      "\"L\xA2" "dz\",19.46667,51.75,0\r\n"  // the PC has ó, not Ł or ź
      "\"The 'Quoted' Town\",-0.5,-33.25,500\r\n"
      "\"Comma, Town\",10,5.05,0\r\n"
      "\"Line  Break\",2,1,0\r\n"
      "\"Moskva\",37.62,55.75,0\r\n";  // spelt in Latin letters, not dropped
  // The line break in a name becomes two blanks, one for CR and one for LF, so that a record stays
  // on one line.
  EXPECT_EQ(ReadFile("CITIES.DAT"), expected);
  // One line says what happened, each count with its cause.
  EXPECT_EQ(OutputLines(),
            std::vector<std::string>{"mkplaces: 7 of 10 places written to CITIES.DAT (read as UTF-8); 2 respelt in Latin "
                                     "letters, 2 with quotes or control characters replaced; dropped: 1 without a "
                                     "position, 1 with a position outside -90..90, -180..180, 1 without a name"});
}

// A city list of CSV or JSON is read twice as well, through GDAL or the
// JSON reader: the names shared are told apart as the records are written,
// and a column of other names is kept as GeoNames' is.
TEST_F(PlaceConverters, MkplacesTellsSharedNamesApartAndKeepsOtherNamesFromCsvAndJson) {
  WriteFile("cities.csv",
            "name,country,state,lat,lng,alternatenames\n"
            "Paris,FR,11,48.85341,2.3488,\"Parigi,Parijs,Париж\"\n"
            "Paris,US,TX,33.66094,-95.55551,\n"
            "Paris,US,TN,36.302,-88.32671,\n"
            "Lyon,FR,84,45.74846,4.84671,Lione\n");
  WriteFile("cities.json",
            "[{\"name\":\"Paris\",\"country\":\"FR\",\"state\":\"11\",\"lat\":48.85341,\"lng\":2.3488,"
            "\"alternatenames\":\"Parigi,Parijs,\u041f\u0430\u0440\u0438\u0436\"},"
            "{\"name\":\"Paris\",\"country\":\"US\",\"state\":\"TX\",\"lat\":33.66094,\"lng\":-95.55551},"
            "{\"name\":\"Paris\",\"country\":\"US\",\"state\":\"TN\",\"lat\":36.302,\"lng\":-88.32671},"
            "{\"name\":\"Lyon\",\"country\":\"FR\",\"state\":\"84\",\"lat\":45.74846,\"lng\":4.84671,"
            "\"alternatenames\":\"Lione\"}]");
  const std::string expected =
      "\"Paris, FR\",2.3488,48.85341,0,\"Parigi|Parijs|Parizh\"\r\n"
      "\"Paris, US-TX\",-95.55551,33.66094,0\r\n"
      "\"Paris, US-TN\",-88.32671,36.302,0\r\n"
      "\"Lyon\",4.84671,45.74846,0,\"Lione\"\r\n";
  for (const char* input : {"cities.csv", "cities.json"}) {
    ASSERT_EQ(Tool(std::string("mkplaces cities ") + input + " CITIES.DAT"), 0) << input << ReadFile("err.txt");
    EXPECT_EQ(ReadFile("CITIES.DAT"), expected) << input;
    ASSERT_EQ(Tool("search cities 'Париж'"), 0) << input;
    EXPECT_EQ(OutputLines(), std::vector<std::string>{"\"Paris, FR\",2.3488,48.85341,0,\"Parigi|Parijs|Parizh\""});
  }
}

TEST_F(PlaceConverters, MkplacesAirportsFromCsv) {
  WriteFile("airports.csv",
            "ident,name,latitude_deg,longitude_deg,elevation_ft,variation\n"
            "EDDT,\"Berlin, Tegel\",52.5597,13.2877,122,2E\n"
            "LSZB,\"Bern \"\"Belp\"\"\",46.9141,7.49715,1674,\n"
            ",No ident,1,2,3,\n");
  ASSERT_EQ(Tool("mkplaces airports airports.csv AIRPORTS.DAT"), 0) << ReadFile("err.txt");
  // An airport record puts the identifier before the name and three quoted texts after the
  // altitude, here the variation and two empty ones. The comma inside the quoted name survives,
  // the doubled quotes of the CSV become apostrophes, and the row without an identifier leaves no
  // record.
  EXPECT_EQ(ReadFile("AIRPORTS.DAT"),
            "\"EDDT\",\"Berlin, Tegel\",13.2877,52.5597,122,\"2E\",\"\",\"\"\r\n"
            "\"LSZB\",\"Bern 'Belp'\",7.49715,46.9141,1674,\"\",\"\",\"\"\r\n");
}

TEST_F(PlaceConverters, EveryPlaceMkplacesWroteIsFoundAgainBySearch) {
  // Places with texts that needed mapping, in a file of several 4096-byte
  // blocks, so that the block scan skips some before each match.
  constexpr int kPlaces = 250;
  // Gives JSON source text, not the plain name: the quotes around Q carry a backslash, so that
  // they reach mkplaces as quotes inside the string.
  auto sourceName = [](int i) {
    return "Place " + std::to_string(i) + " of the converted test set" + (i % 7 == 0 ? " Ærø" : "") +
           (i % 11 == 0 ? " \\\"Q\\\"" : "");
  };
  // As the database holds it: the PC has Æ but no ø, and no double quote in a text.
  auto storedName = [](int i) {
    // Written in UTF-8, because search prints the PC characters of the database as UTF-8.
    return "Place " + std::to_string(i) + " of the converted test set" + (i % 7 == 0 ? " Æro" : "") +
           (i % 11 == 0 ? " 'Q'" : "");
  };
  std::string json = "[";
  for (int i = 0; i < kPlaces; ++i) {
    // The fractions are appended as text, so the digits can be compared literally later on.
    // Latitudes run from -85.25 to 84.25 and longitudes from -175.5 to 74.5, all within range, so
    // no place is dropped.
    json += std::string(i ? "," : "") + "{\"name\":\"" + sourceName(i) + "\",\"lat\":" + std::to_string(i % 170 - 85) +
            ".25,\"lng\":" + std::to_string(i % 350 - 175) + ".5,\"elevation_ft\":" + std::to_string(i) + "}";
  }
  json += "]";
  WriteFile("many.json", json);
  ASSERT_EQ(Tool("mkplaces cities many.json CITIES.DAT"), 0) << ReadFile("err.txt");
  // The JSON has no identifier field. The altitude equals the running number and is therefore
  // unique, which makes it fit to serve as one.
  ASSERT_EQ(Tool("mkplaces airports many.json AIRPORTS.DAT --id elevation_ft"), 0) << ReadFile("err.txt");
  ASSERT_GT(ReadFile("CITIES.DAT").size(), 3u * 4096);
  for (int i = 0; i < kPlaces; ++i) {
    // Longitude, latitude and altitude, put together by the same formulas as the input but in the
    // order of the record.
    const std::string numbers = std::to_string(i % 350 - 175) + ".5," + std::to_string(i % 170 - 85) + ".25," +
                                std::to_string(i);
    // The number alone finds the place, in either database.
    ASSERT_EQ(Tool("search cities 'PLACE " + std::to_string(i) + " OF' 99"), 0) << ReadFile("err.txt");
    // Exactly one line is expected. The " OF" after the number in the search word is what keeps
    // "PLACE 1" from also finding places 10 to 19 and 100 to 199.
    EXPECT_EQ(OutputLines(), std::vector<std::string>{"\"" + storedName(i) + "\"," + numbers}) << i;
    // The word includes the double quotes, so it matches a whole quoted field. The bare number
    // would also be found within longer identifiers, coordinates and altitudes.
    ASSERT_EQ(Tool("search airports '\"" + std::to_string(i) + "\"' 99"), 0);
    EXPECT_EQ(OutputLines(),
              std::vector<std::string>{"\"" + std::to_string(i) + "\",\"" + storedName(i) + "\"," + numbers + ",\"\",\"\",\"\""})
        << i;
  }
  // The word with the letter the PC lacks, spelt as mkplaces spelt the record.
  ASSERT_EQ(Tool("search cities 'SET ÆRØ' 99"), 0);
  // The places 0, 7, ... 245 carry the word: (250 + 6) / 7 = 36 matches, well below the maximum of
  // 99 that would cut the list.
  EXPECT_EQ(OutputLines().size(), std::size_t((kPlaces + 6) / 7));
}

TEST_F(PlaceConverters, SearchPrintsTheMatchesInFileOrderUpToTheMaximum) {
  std::string file;
  for (int i = 1; i <= 150; ++i) file += "\"Town " + std::to_string(i) + "\",1,2,3\r\n";
  WriteFile("CITIES.DAT", file);
  ASSERT_EQ(Tool("search cities town"), 0);
  EXPECT_EQ(OutputLines().size(), 99u);
  EXPECT_EQ(OutputLines().front(), "\"Town 1\",1,2,3");
  ASSERT_EQ(Tool("search cities T?WN 1"), 0);
  EXPECT_EQ(OutputLines(), std::vector<std::string>{"\"Town 1\",1,2,3"});
  ASSERT_EQ(Tool("search cities 'N 15' 99"), 0);
  EXPECT_EQ(OutputLines(), (std::vector<std::string>{"\"Town 15\",1,2,3", "\"Town 150\",1,2,3"}));
  // Nothing found ends with status 1, as grep's does.
  EXPECT_EQ(Tool("search cities nowhere"), 1);
  EXPECT_TRUE(OutputLines().empty());
  EXPECT_EQ(ReadFile("err.txt"), "");
  EXPECT_EQ(Tool("search cities '...'"), 1);
  // MAX is 1 to 99, as the usage says; what lies beyond is refused, not brought into the range.
  for (const char* max : {"0", "100", "32768", "ten", "5x"}) {
    EXPECT_EQ(Tool(std::string("search cities town ") + max), 2) << max;
    EXPECT_TRUE(OutputLines().empty()) << max;
    EXPECT_NE(ReadFile("err.txt").find("MAX is a number of matches from 1 to 99"), std::string::npos) << max;
  }
  ASSERT_EQ(Tool("search cities town 99"), 0);
  EXPECT_EQ(OutputLines().size(), 99u);
  EXPECT_EQ(Tool("search airports town"), 1);
  EXPECT_EQ(ReadFile("err.txt"), "terrix-tool search: cannot open AIRPORTS.DAT: No such file or directory\n");
  EXPECT_EQ(Tool("search planets town"), 2);
}

// The published layouts, as tests/data/places holds them.
std::string PlaceList(const std::string& name) {
  // Opened as binary so that the bytes and line ends of the list reach the tool unchanged.
  std::ifstream in(std::string(TERRIX_TEST_DATA_DIR) + "/places/" + name, std::ios::binary);
  // A list that cannot be opened gives an empty string and no error here.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PlaceConverters, MkplacesReadsGeoNamesTablesAsPublished) {
  WriteFile("cities500.txt", PlaceList("cities-geonames.txt"));
  ASSERT_FALSE(ReadFile("cities500.txt").empty());
  ASSERT_EQ(Tool("mkplaces cities cities500.txt CITIES.DAT"), 0) << ReadFile("err.txt");
  // Altitudes from the elevation, else the dem (never its -9999), in feet;
  // GeoNames' ASCII name for a name in another script; names shared by
  // several places with their country, and their state where the country
  // has several.
  // Their other names after the fields the program reads: the source's
  // own name where the record took the ASCII one (東京, spelt dong jing),
  // then GeoNames' alternate names not already found by the name.
  const std::string expected =
      "\"Z\x81rich\",8.55,47.36667,1385,\"Zuerich|Zurigo|Zurique\"\r\n"
      "\"Tokyo\",139.69171,35.6895,144,\"dong jing|Edo|TYO|Tokio\"\r\n"
      "\"Moscow\",37.61556,55.75222,472,\"Moskva|Moscou\"\r\n"
      "\"Krak\xA2w\",19.93658,50.06143,719,\"Cracovia|Cracow\"\r\n"
      "\"Springfield, US-MO\",-93.29824,37.21533,1299\r\n"
      "\"Springfield, US-MA\",-72.58981,42.10148,69\r\n"
      "\"Springfield, NZ\",171.93333,-43.33333,0\r\n"
      "\"London, GB\",-0.12574,51.50853,82,\"Londres|Londra\"\r\n"
      "\"London, CA\",-81.23304,42.98339,827\r\n"
      "\"Berlin\",13.41053,52.52437,243,\"Berlino|Berlim\"\r\n";
  EXPECT_EQ(ReadFile("CITIES.DAT"), expected);
  EXPECT_EQ(OutputLines(), std::vector<std::string>{"mkplaces: 10 of 10 places written to CITIES.DAT (read as UTF-8); 2 "
                                                    "respelt in Latin letters, 5 told apart by their country or region, 6 with other names "
                                                    "kept for the search; dropped: none"});
  // The same table under another name, named by the option.
  WriteFile("places.csv", PlaceList("cities-geonames.txt"));
  ASSERT_EQ(Tool("mkplaces cities places.csv BY-OPTION.DAT --format geonames"), 0) << ReadFile("err.txt");
  EXPECT_EQ(ReadFile("BY-OPTION.DAT"), expected);

  const struct {
    const char* word;
    std::vector<std::string> found;
  } searches[] = {
      {"zurich", {"\"Zürich\",8.55,47.36667,1385,\"Zuerich|Zurigo|Zurique\""}},
      {"krakow", {"\"Kraków\",19.93658,50.06143,719,\"Cracovia|Cracow\""}},
      {"springfield, us", {"\"Springfield, US-MO\",-93.29824,37.21533,1299", "\"Springfield, US-MA\",-72.58981,42.10148,69"}},
      {"東京", {"\"Tokyo\",139.69171,35.6895,144,\"dong jing|Edo|TYO|Tokio\""}},  // spelt "dong jing"
      {"Москва", {"\"Moscow\",37.61556,55.75222,472,\"Moskva|Moscou\""}},
      {"東京都", {}},  // spelt "dong jing du", not a wildcard for every record
  };
  for (const auto& search : searches) {
    ASSERT_EQ(Tool(std::string("search cities '") + search.word + "'"), search.found.empty() ? 1 : 0)
        << ReadFile("err.txt");
    EXPECT_EQ(OutputLines(), search.found) << search.word;
  }
}

// A city is found by the names people use for it, typed in Latin letters
// or in its own script, which the search spells as mkplaces spelt the
// names it kept; the record's own name comes first, and the one the list shows.
TEST_F(PlaceConverters, MkplacesKeepsOtherNamesSoTheSearchFindsAPlaceByThem) {
  WriteFile("cities500.txt", PlaceList("cities-geonames-other-names.txt"));
  ASSERT_EQ(Tool("mkplaces cities cities500.txt CITIES.DAT"), 0) << ReadFile("err.txt");
  const struct {
    const char* word;
    const char* name;
  } searches[] = {
      {"Москва", "Moscow"}, {"moskva", "Moscow"},    {"Moskau", "Moscow"}, {"Αθήνα", "Athens"},
      {"athina", "Athens"}, {"Київ", "Kyiv"},        {"kiev", "Kyiv"},     {"北京", "Beijing"},
      {"peking", "Beijing"}, {"nuernberg", "Nürnberg"}, {"goeteborg", "Göteborg"}, {"gothenburg", "Göteborg"},
  };
  for (const auto& search : searches) {
    ASSERT_EQ(Tool(std::string("search cities '") + search.word + "'"), 0) << search.word << ReadFile("err.txt");
    ASSERT_EQ(OutputLines().size(), 1u) << search.word;
    EXPECT_EQ(OutputLines()[0].substr(0, std::strlen(search.name) + 3), std::string("\"") + search.name + "\",")
        << search.word;
  }
  // A name the record's own name holds already is not kept again.
  const std::string cities = ReadFile("CITIES.DAT");
  EXPECT_EQ(cities.find("|N\x81rnberg"), std::string::npos);
  EXPECT_NE(cities.find("\"Moscow\",37.61556,55.75222,472,\"MOW|Maskva|Moscou|Moskau|Moskva|Moskwa|mo si ke|"),
            std::string::npos)
      << cities;
}

TEST_F(PlaceConverters, MkplacesMakesAirportsFindableByCodeAndTown) {
  WriteFile("airports.csv", PlaceList("airports-ourairports.csv"));
  ASSERT_EQ(Tool("mkplaces airports airports.csv AIRPORTS.DAT"), 0) << ReadFile("err.txt");
  // The code goes in brackets at the end of the name, and the town is added where the name lacks
  // it. The Guarulhos record is exactly 60 characters long with both: 43 of the name, 11 for ",
  // Sao Paulo" and 6 for " (GRU)". The cut is made in the name, so the parts people search for
  // remain.
  EXPECT_EQ(ReadFile("AIRPORTS.DAT"),
            "\"LSZH\",\"Z\x81rich Airport (ZRH)\",8.54806,47.45806,1417,\"\",\"\",\"\"\r\n"
            "\"SBGR\",\"Guarulhos - Governador Andr\x82 Franco Montoro, Sao Paulo (GRU)\",-46.46778,-23.43194,2461,"
            "\"\",\"\",\"\"\r\n"
            "\"UUBM\",\"Aerodrom Myachkovo, Moscow\",37.9817,55.5583,479,\"\",\"\",\"\"\r\n"
            "\"EPKK\",\"Krak\xA2w John Paul II International Airport (KRK)\",19.7848,50.0777,791,\"\",\"\",\"\"\r\n");
  EXPECT_EQ(OutputLines(), std::vector<std::string>{"mkplaces: 4 of 7 places written to AIRPORTS.DAT (read as UTF-8); 2 "
                                                    "respelt in Latin letters, 1 cut to 60 characters, 3 left out by "
                                                    "their type; dropped: none"});
  const struct {
    const char* word;
    const char* id;
  } searches[] = {{"ZRH", "LSZH"}, {"zurich", "LSZH"}, {"Guarulhos", "SBGR"}, {"sao paulo", "SBGR"}, {"krakow", "EPKK"},
                  {"moscow", "UUBM"}};
  for (const auto& search : searches) {
    ASSERT_EQ(Tool(std::string("search airports '") + search.word + "'"), 0) << ReadFile("err.txt");
    ASSERT_EQ(OutputLines().size(), 1u) << search.word;
    // Compares the identifier together with its two quotes and the comma, which are the 3 extra
    // characters: for LSZH these are the first 7 of the line.
    EXPECT_EQ(OutputLines()[0].substr(0, std::strlen(search.id) + 3), std::string("\"") + search.id + "\",") << search.word;
  }
  // The option replaces the usual choice of types and does not add to it: the four airports
  // written before are absent from this file.
  ASSERT_EQ(Tool("mkplaces airports airports.csv OTHERS.DAT --types heliport,closed"), 0) << ReadFile("err.txt");
  EXPECT_EQ(ReadFile("OTHERS.DAT"),
            "\"00A\",\"Total RF Heliport, Bensalem\",-74.93369,40.07099,11,\"\",\"\",\"\"\r\n"
            "\"ZZ-0003\",\"Old Field, Nowhere\",13.2,52.1,120,\"\",\"\",\"\"\r\n");
}

// Three inputs without a usable place are refused, and a fourth with one good place among five is
// accepted.
TEST_F(PlaceConverters, MkplacesRefusesWhatNoRecordCanHold) {
  WriteFile("CITIES.DAT", "old");
  const struct {
    const char* file;
    const char* text;
    int status;
    const char* said;  // on standard error for a refusal, else the summary's dropped part
  } cases[] = {
      {"empty.json", "[]", 1, "empty.json holds no places"},
      {"nothing.csv", "name,lat,lng\n", 1, "nothing.csv holds no places"},
      {"unplaced.csv", "name,town\nA,B\nC,D\n", 1, "none of the 2 places of unplaced.csv can be written: 2 without a position"},
      {"values.json",
       R"([{"name":"High","lat":1,"lng":2,"elevation":1e300},{"name":"Deep","lat":1,"lng":2,"elevation_ft":-100000},)"
       R"({"name":"Hex","lat":"0x10","lng":2},{"name":"Inf","lat":"inf","lng":2},{"name":"Fine","lat":"1e1","lng":" 2 "}])",
       0, "dropped: 2 without a position, 2 with an altitude beyond 99999 feet"},
  };
  // The cases share one output file, so their order matters: the refusals come first, while the
  // file still holds "old", and the accepted input replaces it at the end.
  for (const auto& c : cases) {
    WriteFile(c.file, c.text);
    EXPECT_EQ(Tool(std::string("mkplaces cities ") + c.file + " CITIES.DAT"), c.status) << c.file;
    const std::string said = ReadFile(c.status == 0 ? "out.txt" : "err.txt");
    EXPECT_NE(said.find(c.said), std::string::npos) << c.file << ": " << said;
    if (c.status != 0) {
      EXPECT_EQ(ReadFile("CITIES.DAT"), "old") << c.file;
    }
  }
  // Numbers may have an exponent or blanks around them, so "1e1" is 10 and " 2 " is 2. Hexadecimal
  // and infinite values count as no position, and altitudes beyond 99999 feet either way drop the
  // place.
  EXPECT_EQ(ReadFile("CITIES.DAT"), "\"Fine\",2,10,0\r\n");
}

// The same é arrives as one Latin-1 byte or as two UTF-8 bytes and has to become the same PC
// character. The byte named in the message is counted from 1: the CSV header takes 13 bytes with
// its line feed, so the first é is byte 14.
TEST_F(PlaceConverters, MkplacesReadsTextThatIsNotUtf8AsLatin1OrAsNamed) {
  const struct {
    const char* file;
    const char* text;
    const char* options;
    const char* said;
    const char* record;
  } cases[] = {
      {"latin1.csv", "name,lat,lng\n\xE9t\xE9,1,2\n", "", "latin1.csv is not UTF-8 (byte 14 is not): read as Latin-1",
       "\"\x82t\x82\",2,1,0\r\n"},
      {"latin1.json", "[{\"name\":\"\xE9t\xE9\",\"lat\":1,\"lng\":2}]", "",
       "latin1.json is not UTF-8 (byte 11 is not): read as Latin-1", "\"\x82t\x82\",2,1,0\r\n"},
      {"latin1.txt", "1\t\xC5re\tAre\t\t63.4\t13.1\tP\tPPL\tSE\t\t\t\t\t\t0\t\t380\tEurope/Stockholm\t2020-01-01\n", "",
       "read as Latin-1", "\"\x8Fre\",13.1,63.4,1247\r\n"},
      {"utf8.csv", "name,lat,lng\n\xC3\xA9t\xC3\xA9,1,2\n", "", "(read as UTF-8)", "\"\x82t\x82\",2,1,0\r\n"},
      {"cp1252.csv", "name,lat,lng\n\x8Aibenik,1,2\n", "--encoding windows-1252", "(read as windows-1252)",
       "\"Sibenik\",2,1,0\r\n"},
  };
  for (const auto& c : cases) {
    WriteFile(c.file, c.text);
    ASSERT_EQ(Tool(std::string("mkplaces cities ") + c.file + " CITIES.DAT " + c.options), 0) << c.file << ReadFile("err.txt");
    EXPECT_NE(ReadFile("out.txt").find(c.said), std::string::npos) << c.file << ": " << ReadFile("out.txt");
    // The third case also shows the altitude taken from the table's last numeric column when the
    // elevation is empty: 380 m are 1246.7 feet, stored as 1247.
    EXPECT_EQ(ReadFile("CITIES.DAT"), c.record) << c.file;
  }
  // The input is still there from the loop and is good, so the encoding alone causes this failure.
  // It gives status 1, not the 2 of a usage error.
  EXPECT_EQ(Tool("mkplaces cities utf8.csv CITIES.DAT --encoding no-such-encoding"), 1);
  EXPECT_NE(ReadFile("err.txt").find("unknown encoding no-such-encoding"), std::string::npos);
}

TEST_F(PlaceConverters, SearchSpellsTheWordAsMkplacesDoesAndRefusesWhatItCannot) {
  WriteFile("CITIES.DAT", "\"Z\x81rich\",8.55,47.37,1385\r\n\"Lodz\",19.47,51.75,0\r\n\"Moskva\",37.62,55.75,0\r\n"
                          "\"Shchelkovo\",38,55.92,472\r\n");
  const struct {
    const char* word;
    int status;
    std::vector<std::string> found;
  } cases[] = {
      {"Zürich", 0, {"\"Zürich\",8.55,47.37,1385"}},
      {"ZÜRICH", 0, {"\"Zürich\",8.55,47.37,1385"}},
      {"Łódź", 1, {}},  // the PC keeps ó: Lódz is not Lodz
      {"łodz", 0, {"\"Lodz\",19.47,51.75,0"}},
      {"Москва", 0, {"\"Moskva\",37.62,55.75,0"}},
      {"Щёлково", 0, {"\"Shchelkovo\",38,55.92,472"}},
      {"😀", 2, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Tool(std::string("search cities '") + c.word + "'"), c.status) << c.word;
    EXPECT_EQ(OutputLines(), c.found) << c.word;
  }
  EXPECT_NE(ReadFile("err.txt").find("cannot be spelt"), std::string::npos) << ReadFile("err.txt");
}

TEST_F(PlaceConverters, MkplacesSpellsEveryScriptInLatinLetters) {
  const struct {
    const char* name;
    const char* stored;  // PC characters
  } cases[] = {
      {"東京", "dong jing"},
      {"진안군", "jin-angun"},
      {"Caf\u0065\u0301", "Caf\x82"},          // e and a combining acute: the PC's é
      {"H\u0331olon", "Holon"},                 // an accent the PC has no letter for
      {"Lənkəran", "Lenkeran"},
      {"Gral. Bernardo O´Higgins", "Gral. Bernardo O'Higgins"},
      {"Аэродром Мячково", "Aerodrom Myachkovo"},
      {"Ḩāfiz̧ Moghul", "Hafiz Moghul"},
      {"Zürich \U0001F600", "Z\x81rich"},        // a picture has no spelling
  };
  std::string json = "[";
  // The opening bracket is the first character, so a longer text means that a place is already
  // there and a comma is due. The names go in unescaped, which works because none contains a
  // double quote or a backslash.
  for (const auto& c : cases) json += std::string(json.size() > 1 ? "," : "") + "{\"name\":\"" + c.name + "\",\"lat\":1,\"lng\":2}";
  WriteFile("names.json", json + "]");
  ASSERT_EQ(Tool("mkplaces cities names.json CITIES.DAT"), 0) << ReadFile("err.txt");
  std::string expected;
  // Built from the same table in the same order, so the comparison also checks that no place is
  // dropped or moved.
  for (const auto& c : cases) expected += std::string("\"") + c.stored + "\",2,1,0\r\n";
  EXPECT_EQ(ReadFile("CITIES.DAT"), expected);
  // Losing a character is reported but is no failure. Just the name with the picture counts here,
  // and the blank before the picture goes too, leaving "Zürich" without a trailing blank.
  EXPECT_NE(ReadFile("out.txt").find("1 with characters that have no Latin spelling left out"), std::string::npos)
      << ReadFile("out.txt");
}

// Each command line has one mistake, and the message has to say which. The input file exists, so a
// missing input cannot be what is refused.
TEST_F(PlaceConverters, MkplacesRefusesOptionsItCannotUse) {
  WriteFile("cities.json", kCities);
  const struct {
    const char* arguments;
    const char* said;
  } cases[] = {
      {"cities cities.json CITIES.DAT --format xml", "--format takes json, csv or geonames"},
      {"cities cities.json CITIES.DAT --types ,", "--types takes a comma-separated list"},
      {"cities cities.json CITIES.DAT --encoding", "--encoding needs a value"},
      {"cities cities.json CITIES.DAT --colour red", "unknown option --colour"},
      {"towns cities.json CITIES.DAT", "needs cities or airports"},
      {"cities cities.json", "needs cities or airports, the input and the output database"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Tool(std::string("mkplaces ") + c.arguments), 2) << c.arguments;
    EXPECT_NE(ReadFile("err.txt").find(c.said), std::string::npos) << c.arguments << ": " << ReadFile("err.txt");
  }
  // One check after the loop is enough, since the cases that name an output all name this one:
  // none of them may have created it.
  EXPECT_FALSE(std::filesystem::exists(Path("CITIES.DAT")));
}

}  // namespace
