// mklog: other programs' tracks as logs the program replays, and log2gpx of
// such a log giving the same track back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/peers.h"
#include "tool_folder.h"

namespace {

struct Point {
  double latitude;
  double longitude;
  std::optional<double> elevation;
  std::string time;  // as log2gpx writes it, or empty
};

// The track points and waypoint names of a GPX document as log2gpx writes it.
std::vector<Point> TrackOf(const std::string& gpx) {
  std::vector<Point> points;
  static const std::regex point(R"re(<trkpt lat="([^"]+)" lon="([^"]+)">\n((?:\s+<(?:ele|time)>[^<]*</(?:ele|time)>\n)*)\s+</trkpt>)re");
  static const std::regex ele(R"(<ele>([^<]*)</ele>)");
  static const std::regex time(R"(<time>([^<]*)</time>)");
  for (auto it = std::sregex_iterator(gpx.begin(), gpx.end(), point); it != std::sregex_iterator(); ++it) {
    Point p{std::stod((*it)[1]), std::stod((*it)[2]), std::nullopt, ""};
    const std::string body = (*it)[3];
    std::smatch found;
    if (std::regex_search(body, found, ele)) p.elevation = std::stod(found[1]);
    if (std::regex_search(body, found, time)) p.time = found[1];
    points.push_back(p);
  }
  return points;
}

std::vector<std::string> WaypointNames(const std::string& gpx) {
  std::vector<std::string> names;
  static const std::regex name(R"(<wpt [^>]*>(?:\n[^\n]*)*?\n\s+<name>([^<]*)</name>)");
  for (auto it = std::sregex_iterator(gpx.begin(), gpx.end(), name); it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

using Mklog = tools_testing::ToolFolderTest;

// A phone's GPX: no <fix>, no <sat>, times with and without a fraction, a
// point without elevation, a waypoint between two points.
const char kPhoneGpx[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="Phone" xmlns="http://www.topografix.com/GPX/1/1">
  <wpt lat="55.6010" lon="12.6500"><time>2026-06-14T07:40:02Z</time><name>Kastrup, gate</name></wpt>
  <trk><name>Walk</name><trkseg>
    <trkpt lat="55.6000" lon="12.6500"><ele>5.2</ele><time>2026-06-14T07:40:00Z</time></trkpt>
    <trkpt lat="55.6001" lon="12.6502"><ele>5.4</ele><time>2026-06-14T07:40:01Z</time></trkpt>
    <trkpt lat="55.6003" lon="12.6503"><ele>5.9</ele><time>2026-06-14T09:40:02.500+02:00</time></trkpt>
    <trkpt lat="-33.9001" lon="-179.9999"><time>2026-06-14T23:59:59Z</time></trkpt>
  </trkseg></trk>
</gpx>
)";

TEST_F(Mklog, Log2GpxOfItsLogGivesTheSameTrackBack) {
  const std::vector<Point> phone = {{55.6, 12.65, 5.2, "2026-06-14T07:40:00Z"},
                                    {55.6001, 12.6502, 5.4, "2026-06-14T07:40:01Z"},
                                    {55.6003, 12.6503, 5.9, "2026-06-14T07:40:02.500Z"},
                                    {-33.9001, -179.9999, std::nullopt, "2026-06-14T23:59:59Z"}};
  const std::vector<Point> untimed = {{55.6, 12.65, 5, ""}, {55.6001, 12.6502, 6, ""}};
  const struct {
    const char* name;
    std::string input;
    std::vector<Point> track;
    std::vector<std::string> notes;
  } cases[] = {
      {"phone.gpx", kPhoneGpx, phone, {"Kastrup; gate"}},
      {"walk.csv",
       "time,lat,lon,elevation\n2026-06-14T07:40:00Z,55.6,12.65,5.2\n2026-06-14T07:40:01Z,55.6001,12.6502,5.4\n"
       "2026-06-14T07:40:02.5Z,55.6003,12.6503,5.9\n2026-06-14 23:59:59,-33.9001,-179.9999,\n",
       phone, {}},
      // Unix time, in seconds or milliseconds, as some loggers write it.
      {"unix.csv",
       "timestamp,latitude,longitude\n1781422800,55.6,12.65\n1781422801500,55.6001,12.6502\n",
       {{55.6, 12.65, {}, "2026-06-14T07:40:00Z"}, {55.6001, 12.6502, {}, "2026-06-14T07:40:01.500Z"}}, {}},
      // A file's name says nothing: the content tells the format.
      {"walk.txt", "latitude,longitude\n55.6,12.65\n55.6001,12.6502\n", {{55.6, 12.65, {}, ""}, {55.6001, 12.6502, {}, ""}}, {}},
      {"walk.kml",
       R"(<?xml version="1.0" encoding="UTF-8"?><kml xmlns="http://www.opengis.net/kml/2.2"><Document>
<Placemark><name>Start</name><Point><coordinates>12.65,55.6,0</coordinates></Point></Placemark>
<Placemark><LineString><coordinates>12.65,55.6,5 12.6502,55.6001,6</coordinates></LineString></Placemark>
</Document></kml>)",
       untimed, {"Start"}},
      // A phone's KML: a gx:Track's times beside its places, in order, and a
      // placemark with a time of its own after the point before it.
      {"phone.kml",
       R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2" xmlns:gx="http://www.google.com/kml/ext/2.2"><Document>
<Placemark><name>Gate</name><TimeStamp><when>2026-06-14T07:40:01.5Z</when></TimeStamp>
<Point><coordinates>12.6502,55.6001,0</coordinates></Point></Placemark>
<Placemark><name>Walk</name><gx:Track><altitudeMode>absolute</altitudeMode>
<when>2026-06-14T07:40:00Z</when><when>2026-06-14T07:40:01Z</when><when>2026-06-14T09:40:02.500+02:00</when>
<gx:coord>12.65 55.6 5.2</gx:coord><gx:coord>12.6502 55.6001 5.4</gx:coord><gx:coord>12.6503 55.6003 5.9</gx:coord>
</gx:Track></Placemark>
<Placemark><gx:MultiTrack><gx:Track><when>2026-06-14T23:59:59Z</when><gx:coord>-179.9999 -33.9001</gx:coord>
</gx:Track></gx:MultiTrack></Placemark>
</Document></kml>)",
       phone, {"Gate"}},
      // GNSS receivers of today: any talker, other sentences and damage left out.
      {"receiver.nmea",
       "$GNRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*74\r\n"
       "$GNGSA,A,3,,,*00\r\n"
       "$GNGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*59\r\n"
       "$GLRMC,123520,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*00\r\n"  // checksum of another text
       "$NOTEFROM A LOG\r\n"
       "$BDGGA,123521,4807.039,N,01131.000,E,1,08,0.9,546.0,M,46.9,M,,*5b\n",  // lower-case digits
       {{48.1173, 11.516667, 545.4, "1994-03-23T12:35:19Z"}, {48.11731667, 11.516667, 546.0, "1994-03-23T12:35:21Z"}},
       {"FROM A LOG"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder.WriteFile(c.name, c.input);
    ASSERT_EQ(Tool(std::string("mklog ") + c.name + " T.LOG"), 0) << Err();
    ASSERT_EQ(Tool("log2gpx T.LOG T.gpx"), 0) << Err();
    const std::string gpx = folder.ReadFile("T.gpx");
    const std::vector<Point> back = TrackOf(gpx);
    ASSERT_EQ(back.size(), c.track.size()) << gpx;
    for (std::size_t i = 0; i < back.size(); ++i) {
      // The program keeps degrees in single precision: about a metre.
      EXPECT_NEAR(back[i].latitude, c.track[i].latitude, 2e-5) << i;
      EXPECT_NEAR(back[i].longitude, c.track[i].longitude, 2e-5) << i;
      EXPECT_EQ(back[i].elevation.has_value(), c.track[i].elevation.has_value()) << i;
      if (back[i].elevation && c.track[i].elevation) {
        EXPECT_NEAR(*back[i].elevation, *c.track[i].elevation, 0.05) << i;
      }
      EXPECT_EQ(back[i].time, c.track[i].time) << i;
    }
    EXPECT_EQ(WaypointNames(gpx), c.notes) << gpx;
    // Every record is one the program replays: a verified sentence or a note.
    ASSERT_EQ(Tool("decode T.LOG"), 0);
    EXPECT_EQ(folder.ReadFile("out.txt").find("corrupted"), std::string::npos);
    EXPECT_EQ(folder.ReadFile("out.txt").find("incomplete"), std::string::npos);
  }
}

// Speed and course where the source has none: from the way to the point.
TEST_F(Mklog, SpeedAndCourseComeFromSuccessivePoints) {
  // 0.001 degree of latitude north in 2 s, then east, then standing still.
  folder.WriteFile("walk.csv",
                   "time,lat,lon\n2026-06-14T07:40:00Z,0.000,0\n2026-06-14T07:40:02Z,0.001,0\n"
                   "2026-06-14T07:40:04Z,0.001,0.001\n2026-06-14T07:40:06Z,0.001,0.001\n");
  ASSERT_EQ(Tool("mklog walk.csv T.LOG"), 0) << Err();
  ASSERT_EQ(Tool("decode --policy 1 --units nautical T.LOG"), 0);
  const std::string decoded = folder.ReadFile("out.txt");
  // 111.2 m in 2 s is 108 knots.
  EXPECT_NE(decoded.find("SPEED:  108 KT  | COURSE: 000.0"), std::string::npos) << decoded;  // the first: toward the second
  EXPECT_NE(decoded.find("SPEED:  108 KT  | COURSE: 090.0"), std::string::npos) << decoded;
  EXPECT_NE(decoded.find("SPEED:    0 KT  | COURSE:       DEG"), std::string::npos) << decoded;  // no course standing
}

TEST_F(Mklog, RefusesWhatHoldsNoTrack) {
  const struct {
    const char* name;
    const char* input;
    const char* message;
  } cases[] = {
      {"empty.gpx", R"(<?xml version="1.0"?><gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1"></gpx>)",
       "terrix-tool mklog: empty.gpx holds no track points with a position\n"},
      {"names.csv", "name,town\nA,B\n", "terrix-tool mklog: names.csv holds no track points with a position\n"},
      {"other.nmea", "$GPGSV,3,1,11,03,03,111,00*4A\r\n",
       "terrix-tool mklog: other.nmea holds no whole RMC or GGA sentence of any talker\n"},
  };
  for (const auto& c : cases) {
    folder.WriteFile(c.name, c.input);
    EXPECT_EQ(Tool(std::string("mklog ") + c.name + " T.LOG"), 1) << c.name;
    EXPECT_EQ(Err(), c.message);
    EXPECT_FALSE(folder.Exists("T.LOG")) << c.name;
  }
}

// A KML whose entities would grow it a thousandfold, or that is cut off, is
// refused with one line; nothing is written.
TEST_F(Mklog, RefusesAKmlItCannotRead) {
  const struct {
    const char* name;
    const char* input;
  } cases[] = {
      {"bomb.kml",
       R"(<?xml version="1.0"?>
<!DOCTYPE kml [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>
<kml xmlns="http://www.opengis.net/kml/2.2"><Document><Placemark><name>&c;</name>
<LineString><coordinates>12.65,55.6 12.66,55.61</coordinates></LineString></Placemark></Document></kml>)"},
      {"cut.kml", "<kml><Document><Placemark><LineString><coordinates>12.65,55.6 12.66,55.61</coord"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder.WriteFile(c.name, c.input);
    EXPECT_EQ(Tool(std::string("mklog ") + c.name + " T.LOG"), 1);
    const std::string message = Err();
    EXPECT_EQ(message.rfind(std::string("terrix-tool mklog: ") + c.name + " is no KML that can be read: ", 0), 0u)
        << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_FALSE(folder.Exists("T.LOG"));
  }
}

// gpsbabel, reading the phone's GPX and the one that came back through the
// log, sees the same track.
TEST_F(Mklog, GpsbabelReadsTheSameTrackBack) {
  REQUIRE_PEER("gpsbabel");
  folder.WriteFile("phone.gpx", kPhoneGpx);
  ASSERT_EQ(Tool("mklog phone.gpx T.LOG"), 0) << Err();
  ASSERT_EQ(Tool("log2gpx T.LOG back.gpx"), 0) << Err();
  auto tracks = [this](const std::string& gpx) {
    EXPECT_EQ(Shell("gpsbabel -t -i gpx -f " + gpx + " -o unicsv -F " + gpx + ".csv"), 0) << Err();
    return folder.ReadFile(gpx + ".csv");
  };
  const std::string original = tracks("phone.gpx");
  EXPECT_NE(original.find("55.600300,12.650300,5.9,2026/06/14,07:40:02.500"), std::string::npos) << original;
  EXPECT_EQ(tracks("back.gpx"), original);
}

}  // namespace
