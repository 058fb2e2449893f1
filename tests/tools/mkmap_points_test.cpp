// mkmap's reference points: pictures drawn with a known geometry (a chart
// rotated and skewed as a careless scan is, a chart in Mercator), tied to the
// earth by the points a user would know on them, and read back through the
// program's own map routines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "maps/map_geometry.h"
#include "mkmap_fixture.h"

namespace {

using tools_testing::Bitmap;
using tools_testing::MkmapTest;
using tools_testing::Raster;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

struct Place {
  double lon;
  double lat;
};

struct Pixel {
  double x;  // GDAL's pixel coordinates: from the picture's left edge
  double y;
};

// Where a chart puts a place.
using Geometry = std::function<Pixel(const Place&)>;

// A picture of black dots, one of `radius` pixels round each place, white
// elsewhere.
Raster DotPicture(int width, int height, const std::vector<Pixel>& dots, double radius) {
  std::vector<std::uint8_t> grey(std::size_t(width) * std::size_t(height), 255);
  for (const Pixel& dot : dots) {
    for (int y = int(dot.y - radius) - 1; y <= int(dot.y + radius) + 1; ++y) {
      for (int x = int(dot.x - radius) - 1; x <= int(dot.x + radius) + 1; ++x) {
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        if (std::hypot(x + 0.5 - dot.x, y + 0.5 - dot.y) <= radius) grey[std::size_t(y) * width + x] = 0;
      }
    }
  }
  return Raster{width, height, {grey}, {}, 0};
}

// --point's text for a place at an exact pixel position: the column and row
// of a pixel name its centre.
std::string PointText(const Pixel& pixel, const Place& place) {
  std::ostringstream text;
  text.precision(12);
  text << pixel.x - 0.5 << "," << pixel.y - 0.5 << "," << place.lon << "," << place.lat;
  return text.str();
}

// A chart of 10 to 11 degrees east, 54 to 54.6 north, north-up at 600
// pixels a degree of longitude and 1000 of latitude, then turned 10 degrees
// about the picture's middle and skewed by a tenth of a row a column.
Pixel TurnedAndSkewed(const Place& place) {
  double u = 100 + (place.lon - 10) * 600 - 450;
  double v = 100 + (54.6 - place.lat) * 1000 - 450;
  double turn = 10 * kDegree;
  double x = std::cos(turn) * u - std::sin(turn) * v + 0.1 * v;
  double y = std::sin(turn) * u + std::cos(turn) * v;
  return {450 + x, 450 + y};
}

// How far north of the equator Mercator draws a latitude, in degrees of
// longitude.
double MercatorY(double lat) { return std::log(std::tan(kPi / 4 + lat * kDegree / 2)) / kDegree; }

std::vector<Place> Grid(double west, double east, double south, double north, int steps) {
  std::vector<Place> places;
  for (int i = 0; i <= steps; ++i) {
    for (int j = 0; j <= steps; ++j) {
      places.push_back({west + (east - west) * i / steps, south + (north - south) * j / steps});
    }
  }
  return places;
}

class MkmapPointsTest : public MkmapTest {
 protected:
  // Runs terrix-tool in drive C:, its standard output kept in out.txt.
  int ToolWithOutput(const std::string& arguments) const {
    std::string command = "cd '" + machine.folder.string() + "' && '" TERRIX_TOOL_BINARY "' " + arguments + " >'" +
                          Path("out.txt") + "' 2>'" + Path("err.txt") + "'";
    return testing_support::ExitCodeOf(command);
  }
  std::string Output() const { return machine.ReadFile("out.txt"); }

  // Draws the places into in.png as `geometry` puts them.
  void DrawChart(int width, int height, const std::vector<Place>& places, const Geometry& geometry) {
    std::vector<Pixel> dots;
    for (const Place& place : places) dots.push_back(geometry(place));
    ASSERT_TRUE(tools_testing::WriteRaster(Path("in.png"), "PNG", DotPicture(width, height, dots, 4.0)));
  }

  std::string PointOptions(const std::vector<Place>& places, const Geometry& geometry) const {
    std::string options;
    for (const Place& place : places) options += " --point " + PointText(geometry(place), place);
    return options;
  }

  // The middle of the dark pixels within `reach` columns and rows of (x, y).
  static std::optional<Pixel> DarkMiddle(const Bitmap& map, int x, int y, int reachX, int reachY) {
    double sumX = 0, sumY = 0;
    int count = 0;
    for (int row = std::max(0, y - reachY); row <= std::min(map.height - 1, y + reachY); ++row) {
      for (int column = std::max(0, x - reachX); column <= std::min(map.width - 1, x + reachX); ++column) {
        if (map.at(column, row) == 0) {
          sumX += column;
          sumY += row;
          ++count;
        }
      }
    }
    if (count == 0) return std::nullopt;
    return Pixel{sumX / count, sumY / count};
  }

  // Every place's dot lies on the map where its calibration puts the place:
  // the largest distance, in map pixels on either axis.
  double WorstPlacement(const std::string& map, const std::vector<Place>& places) {
    Bitmap bitmap = LoadWholeMap(map);
    UseCalibration(map.substr(0, map.find('.')) + ".RES");
    double worst = 0;
    for (const Place& place : places) {
      MapPoint expected = MapPointFromLatLon(float(place.lat), float(place.lon));
      std::optional<Pixel> found = DarkMiddle(bitmap, expected.x, expected.y, 8, 5);
      EXPECT_TRUE(found) << "no dot near " << place.lon << "," << place.lat;
      if (!found) return 1e9;
      worst = std::max({worst, std::fabs(found->x - expected.x), std::fabs(found->y - expected.y)});
    }
    return worst;
  }

  // The residual columns of the table, a row a point and the RMS last.
  std::vector<std::pair<double, double>> ResidualRows() const {
    std::vector<std::pair<double, double>> rows;
    std::istringstream lines(Output());
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      std::vector<std::string> words;
      for (std::string word; fields >> word;) words.push_back(word);
      bool pointRow = words.size() == 7 && std::isdigit(static_cast<unsigned char>(words[0][0]));
      bool rmsRow = words.size() == 3 && words[0] == "RMS";
      if (pointRow || rmsRow) rows.emplace_back(std::stod(words[words.size() - 2]), std::stod(words.back()));
    }
    return rows;
  }
};

// The places a user knows on a scan turned 10 degrees and skewed: five of
// them tie it; every other one lands within a pixel of its own position.
TEST_F(MkmapPointsTest, FivePointsStraightenATurnedAndSkewedScan) {
  std::vector<Place> places = Grid(10, 11, 54, 54.6, 4);
  DrawChart(900, 900, places, TurnedAndSkewed);
  std::vector<Place> known = {{10, 54}, {11, 54}, {10, 54.6}, {11, 54.6}, {10.5, 54.3}};
  ASSERT_EQ(ToolWithOutput("mkmap in.png MAP.CGA" + PointOptions(known, TurnedAndSkewed)), 0) << Errors();
  EXPECT_NE(Errors().find("5 reference points (affine fit)"), std::string::npos) << Errors();
  EXPECT_LE(WorstPlacement("MAP.CGA", places), 1.0);
  // An affine chart fits five points exactly.
  std::vector<std::pair<double, double>> rows = ResidualRows();
  ASSERT_EQ(rows.size(), 6u) << Output();
  for (auto [pixels, metres] : rows) {
    EXPECT_LT(pixels, 0.01) << Output();
    EXPECT_LT(metres, 1.0) << Output();
  }
}

// A point placed 3 pixels off shows in the table: the largest residual is
// its own, and the last row is the root mean square of them all. A
// thin-plate spline passes through every point: no residuals at all.
TEST_F(MkmapPointsTest, TheResidualTableShowsAPointOffItsPlace) {
  std::vector<Place> known = {{10, 54}, {11, 54}, {10, 54.6}, {11, 54.6}, {10.5, 54.3}};
  DrawChart(900, 900, known, TurnedAndSkewed);
  std::string options;
  for (std::size_t i = 0; i < known.size(); ++i) {
    Pixel pixel = TurnedAndSkewed(known[i]);
    if (i == 4) pixel.x += 3;
    options += " --point " + PointText(pixel, known[i]);
  }
  ASSERT_EQ(ToolWithOutput("mkmap in.png MAP.CGA" + options), 0) << Errors();
  std::vector<std::pair<double, double>> rows = ResidualRows();
  ASSERT_EQ(rows.size(), 6u) << Output();
  double squares = 0;
  for (std::size_t i = 0; i < 5; ++i) {
    if (i != 4) EXPECT_LT(rows[i].first, rows[4].first) << Output();
    squares += rows[i].first * rows[i].first;
  }
  // Four of five points pull the fit to them: the one off keeps most of its 3 pixels.
  EXPECT_GT(rows[4].first, 1.5) << Output();
  EXPECT_LT(rows[4].first, 3.0) << Output();
  EXPECT_NEAR(rows[5].first, std::sqrt(squares / 5), 0.002) << Output();
  // 3 pixels of 600 a degree of longitude at 54 degrees north: about 300 metres along the row.
  EXPECT_GT(rows[4].second, 100) << Output();
  EXPECT_LT(rows[4].second, 400) << Output();

  ASSERT_EQ(ToolWithOutput("mkmap in.png MAP.CGA --thin-plate-spline" + options), 0) << Errors();
  EXPECT_NE(Output().find("5, thin-plate spline"), std::string::npos) << Output();
  rows = ResidualRows();
  ASSERT_EQ(rows.size(), 6u) << Output();
  for (auto [pixels, metres] : rows) {
    EXPECT_LT(pixels, 0.001) << Output();
    EXPECT_LT(metres, 0.1) << Output();
  }
}

// A chart in Mercator of 5 to 15 degrees east and 53 to 59 north, tied by
// eight points along its edges: its corners and the middles of its sides.
// The second-order polynomial takes in the stretch of its latitudes to a
// fraction of a row. (Over twelve degrees of latitude it is two rows off in
// the chart's middle; a thin-plate spline through the edges alone, further.)
TEST_F(MkmapPointsTest, AMercatorChartTiedByItsEdgesPutsItsPlacesOnTheirPixels) {
  struct {
    double south = 53, north = 59;
    const char* options = "";
    const char* fit = "8 reference points (second-order polynomial)";
  } c;
  double middle = (c.south + c.north) / 2;
  auto chart = [&](const Place& place) {
    return Pixel{20 + (place.lon - 5) * 60, 20 + (MercatorY(c.north) - MercatorY(place.lat)) * 60};
  };
  std::vector<Place> places = Grid(5, 15, c.south, c.north, 6);
  Pixel corner = chart({15, c.south});
  DrawChart(int(corner.x) + 20, int(corner.y) + 20, places, chart);
  std::vector<Place> edges = {{5, c.south}, {10, c.south}, {15, c.south}, {5, middle},
                              {15, middle}, {5, c.north},  {10, c.north}, {15, c.north}};
  ASSERT_EQ(ToolWithOutput("mkmap in.png MAP.CGA" + PointOptions(edges, chart) + c.options), 0) << Errors();
  EXPECT_NE(Errors().find(c.fit), std::string::npos) << Errors();
  EXPECT_LE(WorstPlacement("MAP.CGA", places), 1.0);
}

}  // namespace

namespace {

struct RefusalCase {
  const char* points;
  const char* message;
};

class MkmapPointRefusals : public MkmapPointsTest, public ::testing::WithParamInterface<RefusalCase> {};

// On a picture of 200 by 100 pixels; each message names the point at fault.
INSTANTIATE_TEST_SUITE_P(
    Points, MkmapPointRefusals,
    ::testing::Values(
        RefusalCase{"--point 10,10,10,54 --point 50,50,10.5,53.5 --point 90,90,11,53",
                    "point 1 (10,10,10,54), point 2 (50,50,10.5,53.5) and point 3 (90,90,11,53) lie on one line of "
                    "the picture"},
        RefusalCase{"--point 10,10,10,54 --point 90,20,11,53 --point 50,90,10.5,53.5 --point 150,50,12,52",
                    "point 1 (10,10,10,54), point 2 (90,20,11,53), point 3 (50,90,10.5,53.5) and point 4 "
                    "(150,50,12,52) lie on one line on the earth"},
        RefusalCase{"--point 10,10,10,54 --point 10.3,10.2,10.1,54 --point 90,20,11,54",
                    "point 2 (10.3,10.2,10.1,54) lies on the same pixel as point 1 (10,10,10,54)"},
        RefusalCase{"--point 10,10,10,54 --point 250,20,11,54 --point 90,90,11,53",
                    "point 2 (250,20,11,54) lies outside the picture of 200 by 100 pixels"},
        RefusalCase{"--point 10,10,10,54 --point 90,20,11,54 --point 50,-1,10.5,53",
                    "point 3 (50,-1,10.5,53) lies outside the picture of 200 by 100 pixels"},
        RefusalCase{"--point 10,10,10,54 --point 90,20,11,54 --point 10,10,10,54",
                    "point 3 (10,10,10,54) is given twice: as point 1 (10,10,10,54) too"},
        RefusalCase{"--point 10,10,10,54 --point 90,20,11,54 --point 30,80,10,54",
                    "point 3 (30,80,10,54) names the same place as point 1 (10,10,10,54)"},
        RefusalCase{"--point 10,10,10,54 --point 90,10,11,53",
                    "point 1 (10,10,10,54) and point 2 (90,10,11,53) lie in one row of the picture"},
        RefusalCase{"--point 10,10,10,54 --point 90,80,9,53",
                    "point 1 (10,10,10,54) and point 2 (90,80,9,53) put east to the left of west"}));

TEST_P(MkmapPointRefusals, EachFaultIsRefusedNamingItsPoint) {
  Raster raster{200, 100, {tools_testing::GreyPattern(200, 100, 3)}, {}, 0};
  ASSERT_TRUE(tools_testing::WriteRaster(Path("in.png"), "PNG", raster));
  EXPECT_EQ(Tool(std::string("mkmap in.png MAP.CGA ") + GetParam().points), 1);
  EXPECT_NE(Errors().find(std::string("terrix-tool mkmap: in.png: ") + GetParam().message), std::string::npos)
      << Errors();
  EXPECT_EQ(FilesExcept({"in.png"}), std::vector<std::string>{}) << "nothing is written";
}

TEST_F(MkmapPointsTest, PointsThatCannotBeReadAreUsageErrors) {
  Raster raster{200, 100, {tools_testing::GreyPattern(200, 100, 3)}, {}, 0};
  ASSERT_TRUE(tools_testing::WriteRaster(Path("in.png"), "PNG", raster));
  for (const char* arguments :
       {"--point 1,2,3", "--point 1,2,200,50", "--point 1,2,10,91", "--point 1,2,10,x", "--point '1, 2,10,50'",
        "--thin-plate-spline", "--point 1,2,10,50 --point 100,90,11,49 --bounds 5,45,7,46"}) {
    EXPECT_EQ(Tool(std::string("mkmap in.png MAP.CGA ") + arguments), 2) << arguments;
    EXPECT_NE(Errors().find("usage: terrix-tool mkmap"), std::string::npos) << arguments << "\n" << Errors();
  }
  // One point alone cannot place a picture.
  EXPECT_EQ(Tool("mkmap in.png MAP.CGA --point 1,2,10,50"), 1);
  EXPECT_NE(Errors().find("needs two reference points or more"), std::string::npos) << Errors();
}

// Two points at the centres of the corner pixels give what --bounds gives.
TEST_F(MkmapPointsTest, TwoPointsTieANorthUpPictureAsItsBoundsDo) {
  Raster raster{800, 400, {tools_testing::GreyPattern(800, 400, 5)}, {}, 0};
  ASSERT_TRUE(tools_testing::WriteRaster(Path("in.png"), "PNG", raster));
  ASSERT_EQ(Tool("mkmap in.png BOUNDS.CGA --bounds 5,45,7,46"), 0) << Errors();
  ASSERT_EQ(ToolWithOutput("mkmap in.png POINTS.CGA --point 0,0,5.00125,45.99875 --point 799,399,6.99875,45.00125"),
            0)
      << Errors();
  EXPECT_EQ(machine.ReadFile("POINTS.CGA"), machine.ReadFile("BOUNDS.CGA"));
  EXPECT_EQ(machine.ReadFile("POINTS.RES"), machine.ReadFile("BOUNDS.RES"));
  EXPECT_NE(Output().find("reference points: 2, scale and offset"), std::string::npos) << Output();
}

// The same five points typed, in QGIS's georeferencer file (degrees, and a
// point that is not enabled), and in a CSV make the same map.
TEST_F(MkmapPointsTest, APointsFileGivesWhatTypedPointsGive) {
  std::vector<Place> known = {{10, 54}, {11, 54}, {10, 54.6}, {11, 54.6}, {10.5, 54.3}};
  DrawChart(900, 900, known, TurnedAndSkewed);
  ASSERT_EQ(Tool("mkmap in.png TYPED.CGA" + PointOptions(known, TurnedAndSkewed)), 0) << Errors();
  std::ostringstream qgis, csv;
  qgis.precision(12);
  csv.precision(12);
  qgis << "#CRS: GEOGCRS[\"WGS 84\",DATUM[\"World Geodetic System 1984\",ELLIPSOID[\"WGS 84\",6378137,298.257223563]],"
          "CS[ellipsoidal,2],AXIS[\"geodetic latitude (Lat)\",north],AXIS[\"geodetic longitude (Lon)\",east],"
          "UNIT[\"degree\",0.0174532925199433],ID[\"EPSG\",4326]]\n"
          "mapX,mapY,sourceX,sourceY,enable,dX,dY,residual\n";
  csv << "x,y,lon,lat\r\n";
  for (const Place& place : known) {
    Pixel pixel = TurnedAndSkewed(place);
    qgis << place.lon << "," << place.lat << "," << pixel.x << "," << -pixel.y << ",1,0,0,0\n";
    csv << pixel.x - 0.5 << ", " << pixel.y - 0.5 << ", " << place.lon << ", " << place.lat << "\r\n";
  }
  qgis << "12,55,5000,-5000,0,0,0,0\n";
  machine.WriteFile("scan.points", qgis.str());
  machine.WriteFile("scan.csv", csv.str());
  ASSERT_EQ(ToolWithOutput("mkmap in.png QGIS.CGA --points scan.points"), 0) << Errors();
  EXPECT_NE(Output().find("reference points: 5, affine fit"), std::string::npos) << Output();
  ASSERT_EQ(Tool("mkmap in.png CSV.CGA --points scan.csv"), 0) << Errors();
  for (const char* name : {"QGIS", "CSV"}) {
    EXPECT_EQ(machine.ReadFile(std::string(name) + ".CGA"), machine.ReadFile("TYPED.CGA")) << name;
    EXPECT_EQ(machine.ReadFile(std::string(name) + ".RES"), machine.ReadFile("TYPED.RES")) << name;
  }
  // The georeferencer's map coordinates in UTM zone 32 north (its #CRS)
  // are taken to degrees: the places land as before.
  OGRSpatialReferenceH utm = OSRNewSpatialReference(nullptr);
  OGRSpatialReferenceH degrees = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(utm, 32632);
  OSRImportFromEPSG(degrees, 4326);
  OSRSetAxisMappingStrategy(utm, OAMS_TRADITIONAL_GIS_ORDER);
  OSRSetAxisMappingStrategy(degrees, OAMS_TRADITIONAL_GIS_ORDER);
  OGRCoordinateTransformationH toUtm = OCTNewCoordinateTransformation(degrees, utm);
  std::ostringstream projected;
  projected.precision(15);
  projected << "#CRS: EPSG:32632\nmapX,mapY,sourceX,sourceY,enable,dX,dY,residual\n";
  for (const Place& place : known) {
    double x = place.lon, y = place.lat;
    ASSERT_TRUE(OCTTransform(toUtm, 1, &x, &y, nullptr));
    Pixel pixel = TurnedAndSkewed(place);
    projected << x << "," << y << "," << pixel.x << "," << -pixel.y << ",1,0,0,0\n";
  }
  OCTDestroyCoordinateTransformation(toUtm);
  OSRDestroySpatialReference(utm);
  OSRDestroySpatialReference(degrees);
  machine.WriteFile("utm.points", projected.str());
  ASSERT_EQ(ToolWithOutput("mkmap in.png UTM.CGA --points utm.points"), 0) << Errors();
  EXPECT_LE(WorstPlacement("UTM.CGA", known), 1.0);

  // A file's point is named by its line.
  machine.WriteFile("bad.csv", "10,10,10,54\n90,20,11,54\n10,10,10,54\n");
  EXPECT_EQ(Tool("mkmap in.png BAD.CGA --points bad.csv"), 1);
  EXPECT_NE(Errors().find("point 3 (bad.csv line 3) is given twice: as point 1 (bad.csv line 1) too"),
            std::string::npos)
      << Errors();
  machine.WriteFile("worse.csv", "10,10,10,54\n90,20\n");
  EXPECT_EQ(Tool("mkmap in.png BAD.CGA --points worse.csv"), 1);
  EXPECT_NE(Errors().find("worse.csv line 2: a point is X,Y,LON,LAT"), std::string::npos) << Errors();
}

}  // namespace

namespace {

// The user's points take the place of the georeferencing a file has (here
// a wrong one): two points as five.
TEST_F(MkmapPointsTest, PointsTakeThePlaceOfTheFilesOwnGeoreferencing) {
  std::vector<Place> known = {{10, 54}, {11, 54}, {10, 54.6}, {11, 54.6}, {10.5, 54.3}};
  Raster raster{900, 900, {tools_testing::GreyPattern(900, 900, 9)}, {}, 0};
  raster.geoTransform = std::vector<double>{0, 0.01, 0, 10, 0, -0.01};
  raster.epsg = 4326;
  ASSERT_TRUE(tools_testing::WriteRaster(Path("wrong.tif"), "GTiff", raster));
  ASSERT_TRUE(tools_testing::WriteRaster(Path("plain.png"), "PNG", raster));
  auto northUp = [](const Place& p) { return Pixel{100 + (p.lon - 10) * 600, 100 + (54.6 - p.lat) * 1000}; };
  for (const std::string& points : {PointOptions(known, TurnedAndSkewed), PointOptions({known[0], known[3]}, northUp)}) {
    ASSERT_EQ(Tool("mkmap wrong.tif WRONG.CGA" + points), 0) << Errors();
    ASSERT_EQ(Tool("mkmap plain.png PLAIN.CGA" + points), 0) << Errors();
    EXPECT_EQ(machine.ReadFile("WRONG.CGA"), machine.ReadFile("PLAIN.CGA")) << points;
    EXPECT_EQ(machine.ReadFile("WRONG.RES"), machine.ReadFile("PLAIN.RES")) << points;
  }
}

}  // namespace
