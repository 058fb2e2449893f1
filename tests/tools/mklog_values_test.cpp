// mklog writes only what a receiver sends, and says truly where each value
// came from: values out of range are dropped and counted, a course runs from
// 0 to 359.9, a jump faster than a log holds gets no speed, and times that
// run backwards are kept in the track's order with a counted warning.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tool_folder.h"

namespace {

using MklogValues = tools_testing::ToolFolderTest;

// The log's $GPRMC sentences, their fields after the identifier.
std::vector<std::vector<std::string>> RmcFields(const std::string& log) {
  std::vector<std::vector<std::string>> sentences;
  static const std::regex rmc(R"(\$GPRMC,([^*]*)\*)");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), rmc); it != std::sregex_iterator(); ++it) {
    std::vector<std::string> fields;
    const std::string body = (*it)[1];
    std::size_t at = 0;
    for (std::size_t comma; (comma = body.find(',', at)) != std::string::npos; at = comma + 1) {
      fields.push_back(body.substr(at, comma - at));
    }
    fields.push_back(body.substr(at));
    sentences.push_back(fields);
  }
  return sentences;
}

TEST_F(MklogValues, ValuesNoReceiverSendsAreDroppedAndCounted) {
  // Speed in m/s, as phones write it.
  WriteFile("odd.csv",
            "time,lat,lon,speed,course,elevation\n"
            "2026-06-14T07:40:00Z,55.6,12.65,1,90,5\n"
            "2026-06-14T07:40:01Z,55.6,12.65,1e308,90,5\n"    // an infinite speed
            "2026-06-14T07:40:02Z,55.6,12.65,1,1e308,5\n"     // a 48-digit course
            "2026-06-14T07:40:03Z,55.6,12.65,1,90,1e308\n"    // and altitude
            "2026-06-14T07:40:04Z,55.6,12.65,-5,90,5\n"       // running backwards
            "2026-06-14T07:40:05Z,55.6,12.65,1,720,5\n"       // twice round
            "2026-06-14T07:40:06Z,55.6,12.65,1,359.97,5\n"    // north, just
            "2026-06-14T07:40:07Z,55.6,12.65,1,360,5\n");     // north
  ASSERT_EQ(Tool("mklog odd.csv T.LOG"), 0) << Err();
  EXPECT_NE(Out().find("mklog: 3 points and 0 notes written to T.LOG; "), std::string::npos) << Out();
  EXPECT_NE(Out().find("0 without a position and 5 with a speed, course or altitude no receiver sends left out"),
            std::string::npos)
      << Out();
  const auto sentences = RmcFields(ReadFile("T.LOG"));
  ASSERT_EQ(sentences.size(), 3u);
  const char* const courses[] = {"090.0", "000.0", "000.0"};
  for (std::size_t i = 0; i < sentences.size(); ++i) {
    EXPECT_EQ(sentences[i][6], "001.9") << i;  // 1 m/s in knots
    EXPECT_EQ(sentences[i][7], courses[i]) << i;
  }
}

// From pole to pole in a second: no speed a log can hold, and so no course.
TEST_F(MklogValues, AJumpFasterThanALogHoldsHasNoSpeed) {
  WriteFile("jump.csv",
            "time,lat,lon\n2026-06-14T07:40:00Z,89.9,0\n2026-06-14T07:40:01Z,-89.9,0\n"
            "2026-06-14T07:40:03Z,-89.9,0.001\n");
  ASSERT_EQ(Tool("mklog jump.csv T.LOG"), 0) << Err();
  EXPECT_NE(Out().find("2 ways faster than the 3276.7 knots a log holds, with no speed or course"), std::string::npos)
      << Out();
  const auto sentences = RmcFields(ReadFile("T.LOG"));
  ASSERT_EQ(sentences.size(), 3u);
  for (int i : {0, 1}) {
    EXPECT_EQ(sentences[std::size_t(i)][6], "") << i;
    EXPECT_EQ(sentences[std::size_t(i)][7], "") << i;
  }
  EXPECT_NE(sentences[2][6], "");
  ASSERT_EQ(Tool("decode T.LOG"), 0);
  EXPECT_EQ(Out().find("SPEED: -"), std::string::npos) << Out();
}

// The summary tells each value's source as it was: a GPX's own speed is the
// track's, and only the course comes from the way between points.
TEST_F(MklogValues, TheSummarySaysWhereSpeedAndCourseCameFrom) {
  WriteFile("ext.gpx", R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="Phone" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>
<trkpt lat="55.6000" lon="12.6500"><time>2026-06-14T07:40:00Z</time><extensions><speed>3.5</speed><course>90</course></extensions></trkpt>
<trkpt lat="55.6001" lon="12.6502"><time>2026-06-14T07:40:01Z</time><extensions><speed>3.6</speed></extensions></trkpt>
<trkpt lat="55.6002" lon="12.6504"><time>2026-06-14T07:40:02Z</time><extensions><speed>3.7</speed></extensions></trkpt>
</trkseg></trk></gpx>
)");
  ASSERT_EQ(Tool("mklog ext.gpx T.LOG"), 0) << Err();
  EXPECT_NE(Out().find("; speed: 3 from the track, 0 from the way between points; course: 1 from the track, 2 from "
                       "the way between points; "),
            std::string::npos)
      << Out();
  EXPECT_EQ(RmcFields(ReadFile("T.LOG"))[1][6], "007.0");  // 3.6 m/s
}

// Times that run backwards: the log keeps the track's order, and one line
// on standard error counts them.
TEST_F(MklogValues, TimesThatRunBackwardsAreCountedAndKeptInOrder) {
  WriteFile("back.csv",
            "time,lat,lon\n2026-06-14T07:40:00Z,55.6,12.65\n2026-06-14T07:40:05Z,55.6001,12.65\n"
            "2026-06-14T07:40:02Z,55.6002,12.65\n2026-06-14T07:40:01Z,55.6003,12.65\n"
            "2026-06-14T07:40:09Z,55.6004,12.65\n");
  ASSERT_EQ(Tool("mklog back.csv T.LOG"), 0) << Err();
  EXPECT_EQ(Err(), "terrix-tool mklog: 2 points are earlier than the point before them; the log keeps the track's "
                   "order\n");
  const auto sentences = RmcFields(ReadFile("T.LOG"));
  ASSERT_EQ(sentences.size(), 5u);
  const char* const times[] = {"074000", "074005", "074002", "074001", "074009"};
  for (std::size_t i = 0; i < sentences.size(); ++i) EXPECT_EQ(sentences[i][0], times[i]) << i;
}

// A gx:Track's i-th place has its i-th <when>, whichever comes first and
// however many of either there are; a place beyond the track's times has none.
TEST_F(MklogValues, ATracksTimesPairWithItsPlacesInOrder) {
  WriteFile("odd.kml", R"(<kml xmlns="http://www.opengis.net/kml/2.2" xmlns:gx="http://www.google.com/kml/ext/2.2">
<Document><Placemark><gx:Track><when>2026-06-14T07:40:00Z</when><when>2026-06-14T07:40:01Z</when>
<when>2026-06-14T07:40:02Z</when><gx:coord>12.65 55.6 5</gx:coord></gx:Track></Placemark>
<Placemark><gx:Track><gx:coord>12.66 55.6 5</gx:coord><when>2026-06-14T08:00:00Z</when>
<gx:coord>12.67 55.6 5</gx:coord><gx:coord>no place</gx:coord><gx:coord>12.68 55.6 5</gx:coord></gx:Track></Placemark>
</Document></kml>)");
  ASSERT_EQ(Tool("mklog odd.kml T.LOG"), 0) << Err();
  EXPECT_NE(Out().find("mklog: 4 points and 0 notes"), std::string::npos) << Out();
  EXPECT_NE(Out().find("1 without a position"), std::string::npos) << Out();
  std::vector<std::string> times;
  const std::string log = ReadFile("T.LOG");
  static const std::regex gga(R"(\$GPGGA,([^,]*),[^,]*,[^,]*,([^,]*),)");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), gga); it != std::sregex_iterator(); ++it) {
    times.push_back((*it)[1].str() + " " + (*it)[2].str());
  }
  EXPECT_EQ(times, (std::vector<std::string>{"074000 01239.0000", "080000 01239.6000", " 01240.2000", " 01240.8000"}));
}

}  // namespace
