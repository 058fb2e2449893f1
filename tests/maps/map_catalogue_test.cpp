// The calibrated maps of drive C: as the moving map finds them: which map holds
// a position in the most detail, and which maps are left out, and why.
#include "maps/map_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "map_actions_fixture.h"
#include "maps/calibration_file.h"

namespace {

class MapCatalogueTest : public maps_testing::MapActionsTest {
 protected:
  // A map of 100 map bytes (800 pixels) by 400 rows whose middle pixel
  // (400, 200) lies at the given position, and its calibration file.
  void WriteCalibratedMap(const std::string& name, float lat, float lon, float pixelsPerDegreeLon,
                          float pixelsPerDegreeLat) {
    WriteMap(name + ".CGA", 100, 400);
    machine.WriteFile(name + ".RES", CalibrationText(lat, lon, pixelsPerDegreeLon, pixelsPerDegreeLat));
  }
  static std::string CalibrationText(float lat, float lon, float pixelsPerDegreeLon, float pixelsPerDegreeLat) {
    CalibrationValues values;
    values.refX = 400;
    values.refY = 200;
    values.refLon = lon;
    values.refLat = lat;
    values.pixelsPerDegreeLon = pixelsPerDegreeLon;
    values.pixelsPerDegreeLat = pixelsPerDegreeLat;
    values.title = "MAP " + std::to_string(int(pixelsPerDegreeLon));
    return CalibrationFileText(values);
  }

  static std::string NameOf(const CataloguedMap* map) { return map == nullptr ? "none" : map->fileName; }
};

TEST_F(MapCatalogueTest, PositionGoesToTheHoldingMapWithTheMostPixelsPerDegree) {
  // COARSE spans 6 to 14 E and 53 to 57 N; FINE 9 to 11 E and 54.5 to 55.5 N
  // inside it; TALL 9.5 to 10.5 E and 53 to 57 N, with more pixels a degree
  // of longitude than FINE but half its pixels in a square degree; FAR is
  // finer still, around 20 E 60 N; TWIN and TWIN2 have one scale between
  // them, around 30 E 40 N.
  WriteCalibratedMap("COARSE", 55.0f, 10.0f, 100.0f, 100.0f);
  WriteCalibratedMap("FINE", 55.0f, 10.0f, 400.0f, 400.0f);
  WriteCalibratedMap("FAR", 60.0f, 20.0f, 800.0f, 800.0f);
  WriteCalibratedMap("TWIN2", 40.0f, 30.0f, 200.0f, 200.0f);
  WriteCalibratedMap("TWIN", 40.0f, 30.0f, 200.0f, 200.0f);
  WriteCalibratedMap("TALL", 55.0f, 10.0f, 800.0f, 100.0f);
  const MapCatalogue catalogue = CatalogueMaps();
  ASSERT_EQ(catalogue.maps.size(), 6u);
  EXPECT_TRUE(catalogue.skipped.empty());
  EXPECT_EQ(catalogue.maps.front().fileName, "COARSE.CGA  ") << "names as listed, in their order";
  EXPECT_EQ(catalogue.maps.front().header.lineCount, 400);
  EXPECT_EQ(catalogue.maps.front().header.rowBytes, 100);
  EXPECT_EQ(catalogue.maps.front().calibration.title, "MAP 100");

  struct Case {
    float lat, lon;
    const char* shown;  // the map on the screen, never chosen again
    const char* expected;
  } const cases[] = {
      {55.0f, 10.0f, "", "FINE.CGA    "},  // held by COARSE, FINE and TALL: the most in a square degree
      {55.0f, 10.0f, "FINE.CGA    ", "TALL.CGA    "},  // the shown map left out
      {56.5f, 13.0f, "", "COARSE.CGA  "},              // outside FINE and TALL
      {56.5f, 10.0f, "", "TALL.CGA    "},              // outside FINE
      {56.5f, 10.0f, "TALL.CGA    ", "COARSE.CGA  "},
      {60.0f, 20.0f, "", "FAR.CGA     "},
      {40.0f, 30.0f, "", "TWIN.CGA    "},  // equals: the first by name
      {0.0f, 0.0f, "", "none"},
      // The picture's last pixel column (x = 799) holds it, the next does not.
      {53.5f, 13.99f, "", "COARSE.CGA  "},
      {53.5f, 14.0f, "", "none"},
      // Rows: y = 0 at 57 N holds, one pixel further north does not.
      {57.0f, 7.0f, "", "COARSE.CGA  "},
      {57.01f, 7.0f, "", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lat) + " N " + std::to_string(c.lon) + " E, shown " + c.shown);
    EXPECT_EQ(NameOf(BestMapHolding(catalogue, c.lat, c.lon, c.shown)), c.expected);
  }
}

TEST_F(MapCatalogueTest, BadMapsAreSkippedEachForItsCauseAndTheRestCatalogued) {
  WriteCalibratedMap("GOOD", 55.0f, 10.0f, 100.0f, 100.0f);
  WriteMap("NORES.CGA", 100, 400);
  WriteMap("BADRES.CGA", 100, 400);
  machine.WriteFile("BADRES.RES", " 400  10\r\n 200  NORTH\r\n 100\r\n 100\r\n");
  WriteMap("SHORTRES.CGA", 100, 400);
  machine.WriteFile("SHORTRES.RES", " 400  10\r\n 200  55\r\n");
  WriteMap("OFFEARTH.CGA", 100, 400);
  machine.WriteFile("OFFEARTH.RES", CalibrationText(95.0f, 10.0f, 100.0f, 100.0f));
  WriteMap("FLAT.CGA", 100, 400);
  machine.WriteFile("FLAT.RES", CalibrationText(55.0f, 10.0f, 100.0f, 0.0f));
  machine.WriteFile("WORDS.CGA", "MANY\r\n100\r\n");
  machine.WriteFile("WORDS.RES", CalibrationText(55.0f, 10.0f, 100.0f, 100.0f));
  machine.WriteFile("NEGATIVE.CGA", "-4\r\n100\r\n");
  machine.WriteFile("NEGATIVE.RES", CalibrationText(55.0f, 10.0f, 100.0f, 100.0f));
  machine.WriteFile("NARROW.CGA", "400\r\n10\r\n");
  machine.WriteFile("NARROW.RES", CalibrationText(55.0f, 10.0f, 100.0f, 100.0f));
  machine.WriteFile("ONELINE.CGA", "400\r\n");
  machine.WriteFile("ONELINE.RES", CalibrationText(55.0f, 10.0f, 100.0f, 100.0f));
  // A disk that stops answering: the process's own memory file fails its
  // first read.
  const bool unreadableMade = std::filesystem::exists("/proc/self/mem");
  if (unreadableMade) {
    std::filesystem::create_symlink("/proc/self/mem", machine.folder / "UNREAD.CGA");
    machine.WriteFile("UNREAD.RES", CalibrationText(55.0f, 10.0f, 100.0f, 100.0f));
  }

  const MapCatalogue catalogue = CatalogueMaps();
  ASSERT_EQ(catalogue.maps.size(), 1u);
  EXPECT_EQ(catalogue.maps[0].fileName, "GOOD.CGA    ");

  std::vector<std::pair<std::string, MapSkipCause>> skipped;
  for (const SkippedMap& map : catalogue.skipped) skipped.emplace_back(map.fileName, map.cause);
  std::vector<std::pair<std::string, MapSkipCause>> expected = {
      {"BADRES.CGA  ", MapSkipCause::kCalibrationRefused},   // text where a number stands
      {"FLAT.CGA    ", MapSkipCause::kNoScale},              // two reference points on one row
      {"NARROW.CGA  ", MapSkipCause::kWidthRefused},         // narrower than the window
      {"NEGATIVE.CGA", MapSkipCause::kFirstLineRefused},
      {"NORES.CGA   ", MapSkipCause::kNotCalibrated},
      {"OFFEARTH.CGA", MapSkipCause::kCalibrationRefused},  // a latitude past the pole
      {"ONELINE.CGA ", MapSkipCause::kWidthRefused},        // no second header line
      {"SHORTRES.CGA", MapSkipCause::kCalibrationRefused},  // four numbers of six
  };
  if (unreadableMade) expected.push_back({"UNREAD.CGA  ", MapSkipCause::kNotReadable});
  expected.push_back({"WORDS.CGA   ", MapSkipCause::kFirstLineRefused});
  EXPECT_EQ(skipped, expected);
}

TEST_F(MapCatalogueTest, OnlyTheHeaderLinesOfAPictureAreRead) {
  // Picture lines the index would refuse (no CR LF at all) do not keep the
  // map out of the catalogue: the display reads them only when it changes to
  // the map, and refuses it then.
  machine.WriteFile("LATER.CGA", "400\r\n100\r\n" + std::string(20000, 'A'));
  machine.WriteFile("LATER.RES", CalibrationText(55.0f, 10.0f, 100.0f, 100.0f));
  const MapCatalogue catalogue = CatalogueMaps();
  ASSERT_EQ(catalogue.maps.size(), 1u);
  EXPECT_EQ(catalogue.maps[0].header.lineCount, 400);
  EXPECT_TRUE(catalogue.skipped.empty());
}

}  // namespace
