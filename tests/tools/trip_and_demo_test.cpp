// The trip generator, and the demo map with its trip as they are delivered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calibration_in_state.h"
#include "maps/calibration_file.h"
#include "maps/map_geometry.h"
#include "maps/map_selection.h"
#include "support/maps_fixture.h"
#include "state/shared_state.h"
#include "support/run_command.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

class TripTest : public maps_testing::MapsTest {
 protected:
  std::string Path(const std::string& name) const { return machine.temp.Path(name); }
  int Tool(const std::string& arguments, const std::string& output = "out.txt") const {
    std::string command = "cd '" + machine.folder.string() + "' && '" TERRIX_TOOL_BINARY "' " + arguments + " >'" +
                          Path(output) + "' 2>'" + Path("err.txt") + "'";
    return testing_support::ExitCodeOf(command);
  }
  // The first field of decode's CSV for every line of the log, decoded with
  // the policy that takes only one sentence type.
  std::vector<std::string> Results(const std::string& log, int policy) {
    EXPECT_EQ(Tool("decode --policy " + std::to_string(policy) + " '" + log + "'", "decoded.txt"), 0);
    std::vector<std::string> results;
    for (const std::string& line : Lines(machine.ReadFile("decoded.txt"))) results.push_back(line.substr(0, line.find(',')));
    return results;
  }
  // Every record is a whole sentence or a note: each sentence is a fix under
  // the policy of its type, ignored under the other.
  void ExpectEverySentenceIsAFix(const std::string& log, const std::vector<std::string>& lines) {
    std::vector<std::string> rmcOnly = Results(log, 1);
    std::vector<std::string> ggaOnly = Results(log, 2);
    ASSERT_EQ(rmcOnly.size(), lines.size());
    ASSERT_EQ(ggaOnly.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      bool rmc = lines[i].rfind("$GPRMC,", 0) == 0;
      bool gga = lines[i].rfind("$GPGGA,", 0) == 0;
      bool note = lines[i].rfind("$NOTE", 0) == 0 && lines[i].size() > 5 && lines[i].back() != ' ';
      ASSERT_TRUE(rmc || gga || note) << lines[i];
      EXPECT_EQ(rmcOnly[i], rmc ? "fix" : "ignored") << lines[i];
      EXPECT_EQ(ggaOnly[i], gga ? "fix" : "ignored") << lines[i];
    }
  }
};

TEST_F(TripTest, MakeTripWritesVerifiedSentencesAndTheNotesOfItsRoute) {
  machine.WriteFile("route.txt",
                    "# a short hop\n"
                    "54.000 10.000 100 300 TAKE OFF\n"
                    "54.050 10.000 100 300\n"
                    "54.050 10.100 120 500 TURNED EAST\n");
  ASSERT_EQ(Tool("make-trip route.txt TRIP.LOG --start 2026-12-31T23:59:50 --skip 2"), 0) << machine.ReadFile("err.txt");
  std::vector<std::string> lines = Lines(machine.ReadFile("TRIP.LOG"));
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(machine.ReadFile("TRIP.LOG").find("\n", 0), machine.ReadFile("TRIP.LOG").find("\r\n") + 1);
  // Sentence 1 (RMC at the start), then every third: GGA of second 1, RMC of second 3 ...
  EXPECT_EQ(lines[0].substr(0, 39), "$GPRMC,235950,A,5400.000,N,01000.000,E,");
  EXPECT_NE(lines[0].find(",311226,"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], "$NOTETAKE OFF");
  EXPECT_EQ(lines[2].substr(0, 14), "$GPGGA,235951,");
  EXPECT_EQ(lines[3].substr(0, 14), "$GPRMC,235953,");
  // Past midnight the date moves on.
  bool newYear = false;
  for (const std::string& line : lines) newYear = newYear || line.find(",010127,") != std::string::npos;
  EXPECT_TRUE(newYear);
  // The trip ends with a record at the last point, its note after it.
  auto turned = std::find(lines.begin(), lines.end(), "$NOTETURNED EAST");
  ASSERT_NE(turned, lines.end());
  EXPECT_NE((turned - 1)->find(",5403.000,N,01006.000,E,"), std::string::npos) << *(turned - 1);
  ExpectEverySentenceIsAFix("TRIP.LOG", lines);
}

TEST_F(TripTest, MakeTripRefusesBadRoutes) {
  machine.WriteFile("one.txt", "54 10 100 300\n");
  machine.WriteFile("bad.txt", "54 10 100 300\n95 10 100 300\n");
  EXPECT_EQ(Tool("make-trip one.txt A.LOG"), 1);
  EXPECT_EQ(Tool("make-trip bad.txt A.LOG"), 1);
  EXPECT_NE(machine.ReadFile("err.txt").find("bad.txt:2:"), std::string::npos) << machine.ReadFile("err.txt");
  EXPECT_EQ(Tool("make-trip missing.txt A.LOG"), 1);
  EXPECT_EQ(Tool("make-trip bad.txt A.LOG --start yesterday"), 2);
  EXPECT_FALSE(std::filesystem::exists(Path("A.LOG")));
}

// The demo map, its calibration, trip and macro file as data/demo holds them.
TEST_F(TripTest, TheDemoTripCrossesTheDemoMapAndLeavesIt) {
  const std::string demo = TERRIX_SOURCE_DIR "/data/demo/";
  for (const char* name : {"BALTIC.CGA", "BALTIC.RES", "BALTIC.LOG"}) {
    std::filesystem::copy_file(demo + name, Path(name));
  }
  shared.mapFileName = "BALTIC.CGA";
  ASSERT_TRUE(IndexMapFile());
  EXPECT_EQ(shared.mapLineCount, 1000);
  CalibrationValues values;
  ASSERT_TRUE(ParseCalibrationText(machine.ReadFile("BALTIC.RES"), values));
  EXPECT_EQ(values.title, "WESTERN BALTIC - NATURAL EARTH 1:10M");
  tools_testing::UseCalibration(values);
  // The map's corners, 8 E 58 N and 15 E 53.5 N, on its corner pixels.
  MapPoint topLeft = MapPointFromLatLon(57.999f, 8.001f);
  MapPoint bottomRight = MapPointFromLatLon(53.501f, 14.999f);
  EXPECT_EQ(topLeft.x, 0);
  EXPECT_EQ(topLeft.y, 0);
  EXPECT_EQ(bottomRight.x, 2099);
  EXPECT_EQ(bottomRight.y, 999);

  std::vector<std::string> lines = Lines(machine.ReadFile("BALTIC.LOG"));
  ExpectEverySentenceIsAFix("BALTIC.LOG", lines);
  auto inside = [](MapPoint p) { return p.x >= 0 && p.x < 2100 && p.y >= 0 && p.y < 1000; };
  auto place = [](const std::string& rmc) {
    // $GPRMC,hhmmss,A,ddmm.mmm,N,dddmm.mmm,E,...
    double lat = std::stod(rmc.substr(16, 2)) + std::stod(rmc.substr(18, 6)) / 60;
    double lon = std::stod(rmc.substr(27, 3)) + std::stod(rmc.substr(30, 6)) / 60;
    return MapPointFromLatLon(float(lat), float(lon));
  };
  std::vector<MapPoint> fixes;
  int notes = 0;
  for (const std::string& line : lines) {
    if (line.rfind("$GPRMC", 0) == 0) fixes.push_back(place(line));
    notes += line.rfind("$NOTE", 0) == 0;
  }
  ASSERT_GT(fixes.size(), 100u);
  EXPECT_TRUE(inside(fixes.front()));
  EXPECT_FALSE(inside(fixes.back()));
  EXPECT_LT(fixes.back().y, 0) << "the trip leaves the map to the north";
  EXPECT_GE(notes, 3);
  // Pages of the window: the trip crosses several.
  int leftMost = 1 << 30, rightMost = -1, top = 1 << 30, bottom = -1;
  for (MapPoint p : fixes) {
    if (!inside(p)) continue;
    leftMost = std::min(leftMost, p.x);
    rightMost = std::max(rightMost, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  EXPECT_GT(rightMost - leftMost, 640);
  EXPECT_GT(bottom - top, 2 * 175);

  std::ifstream macro(demo + "BALTIC.INI", std::ios::binary);
  std::string macroText((std::istreambuf_iterator<char>(macro)), {});
  EXPECT_EQ(macroText, "1DCA\r\n1AA\r\n2BG\r\n");
}

}  // namespace
