// Menu entries 1B, 1C and 2C as a user meets them: a city and an airport are
// found and chosen, then shown one after the other in the compass view while
// a log is replayed; a headless run on the virtual clock with reviewed golden
// screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/display_test_map.h"
#include "maps/pointer_shapes.h"
#include "program/program_run.h"
#include "state/shared_state.h"

namespace {

using program_testing::ProgramRun;
using display_run_testing::Rmc;

class PlaceViewRun : public ProgramRun {
 protected:
  void SetUp() override {
    WriteFile("CITIES.DAT", "\"Thun\",7.63,46.76,1841\r\n\"Bern\",7.45,46.95,1772\r\n");
    WriteFile("AIRPORTS.DAT",
              "\"LSZB\",\"BERN BELP\",7.5,46.91,1674,\"2E\",\"14/32\",\"VOR ILS\"\r\n");
    // South-west of both places, heading north-east at 45 degrees.
    std::string log;
    for (int i = 0; i < 30; ++i) {
      char time[8];
      std::snprintf(time, sizeof time, "1200%02d", i);
      log += Rmc(46.80 + 0.001 * i, 7.30 + 0.001 * i, time, "045.0") + "\r\n";
    }
    WriteFile("TRIP.LOG", log);
  }
};

TEST_F(PlaceViewRun, ACityThenAnAirportInTheCompassView) {
  // 1D FILE and the log; 4C the trace on (radius 2); 1B "bern", at most 5,
  // the first match; 1C "belp"; 2C: the city's view for a while, Escape, the
  // airport's, Escape. The search looks at the keyboard before every line (a
  // key typed then would be taken by it), so each choice is typed once the
  // list waits.
  Run("1DCA4C2\\r1Bbern\\r5\\r\\[1]A1Cbelp\\r5\\r\\[1]A2C\\[200]\\e\\[200]\\e", "/N",
      "300:" + (folder_ / "city.png").string() + ",520:" + (folder_ / "airport.png").string());
  // Each record row was written from column 1 (rows counted from menuTop 3).
  const std::vector<std::pair<int, std::string>> rows = {
      {3, "NAME......: Bern"},
      {4, "LATITUDE..: N 46°57.00'"},
      {5, "LONGITUDE.: E007°27.00'"},
      {6, "ALTITUDE..:    1772.00 FOOT/FEET"},
      {8, "DISTANCE..:       0.00 MILE(S)"},
      {9, "BEARING...:       0.00 DEGREES E OF N"},
      {3, "ID........: LSZB"},
      {4, "LOCATION..: BERN BELP"},
      {5, "LATITUDE..: N 46°54.60'"},
      {6, "LONGITUDE.: E007°30.00'"},
      {7, "ALTITUDE..:    1674.00 FOOT/FEET"},
      {8, "VARIATION.: 2E"},
      {9, "RUNWAYS...: 14/32"},
      {10, "APPROACHES: VOR ILS"},
      {12, "DISTANCE..:       0.00 MILE(S)"},
      {13, "BEARING...:       0.00 DEGREES E OF N"},
  };
  for (const auto& [row, text] : rows) {
    EXPECT_FALSE(TraceWith("text " + std::to_string(row) + " 1 " + text).empty()) << text;
  }
  // The distance of the first fix: the log starts about 12.5 miles from Bern.
  EXPECT_FALSE(TraceWith("text 8 1 DISTANCE..:      12.55 MILE(S)").empty());
  // The compass views, the symbol of each place north-east of the rose's
  // centre, the arrow turned to 45 degrees.
  ExpectShotMatchesGolden("place-view-city", "city.png");
  ExpectShotMatchesGolden("place-view-airport", "airport.png");
  // Back in the menu with the user's pointer and trace as they were.
  EXPECT_EQ(Row(3), "         1. SELECT");
  EXPECT_EQ(shared.traceShown, 1);
  EXPECT_EQ(shared.pointerShape, 5);
  std::string bitmap;
  std::int16_t column = 0, row = 0;
  BuildPointerShape(column, row, bitmap, 5);
  EXPECT_EQ(shared.pointerBitmap, bitmap);
  EXPECT_EQ(shared.hotSpotColumn, column);
  EXPECT_EQ(shared.hotSpotRow, row);
}

TEST_F(PlaceViewRun, AnAirportAloneIsShownAtOnce) {
  // 1C only: 2C goes straight to the airport; one Escape returns to the menu.
  Run("1Cbelp\\r5\\r\\[1]A2C\\[50]\\e", "/N");
  EXPECT_TRUE(TraceWith("NAME......:").empty());
  EXPECT_FALSE(TraceWith("text 3 1 ID........: LSZB").empty());
  EXPECT_EQ(Row(3), "         1. SELECT");
}

TEST_F(PlaceViewRun, NothingSelected) {
  Run("2C", "/N");
  EXPECT_EQ(StatusMessages(), std::vector<std::string>{"--> NO CITY/AIRPORT SELECTED" + std::string(46, ' ')});
  EXPECT_EQ(Row(3), "         1. SELECT");
}

}  // namespace

namespace {

using program_testing::ProgramRun;

// The demo's macro file PLACES.INI on the demo's real databases: it chooses
// the trip log, finds Copenhagen among the 138398 cities and Kastrup among
// the airports, shows both in the compass view (left with Escape) and then
// the coastlines around them.
class PlaceDemoRun : public ProgramRun {};

TEST_F(PlaceDemoRun, PlacesMacroOnTheDemoData) {
  for (const char* name : {"PLACES.INI", "CITIES.DAT", "AIRPORTS.DAT", "WORLD.DAT", "BALTIC.LOG"}) CopyDemo(name);
  // A: the only macro file. Two Escapes a while apart: the first ends a halt
  // at one of the log's notes and with it the city's view, the second leaves
  // the airport's.
  Run("A\\[400]\\e\\[600]\\e", "",
      "380:" + (folder_ / "city.png").string() + ",1100:" + (folder_ / "airport.png").string() + ",1400:" +
          (folder_ / "coast.png").string());
  EXPECT_FALSE(TraceWith("   B. CITY (138398  RECORDS)").empty()) << "the menu counts every city";
  EXPECT_FALSE(TraceWith("text 3 1 NAME......: Copenhagen").empty());
  EXPECT_FALSE(TraceWith("text 3 1 ID........: EKCH").empty());
  EXPECT_FALSE(TraceWith("text 4 1 LOCATION..: Copenhagen Kastrup Airport").empty());
  EXPECT_FALSE(TraceWith("text 23 1 World Coastline Map (Width: 10 degrees)").empty());
  ExpectShotMatchesGolden("place-demo-copenhagen", "city.png");
  ExpectShotMatchesGolden("place-demo-kastrup", "airport.png");
  ExpectShotMatchesGolden("place-demo-coastlines", "coast.png");
}

}  // namespace
