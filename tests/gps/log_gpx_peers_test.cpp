// Logs and their GPX form read by other programs: gpsbabel and xmllint.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "support/data_sources_fixture.h"
#include "gps/data_sources.h"
#include "gps/log_to_gpx.h"
#include "gps/nmea_parser.h"
#include "host/charset/cp437.h"
#include "state/shared_state.h"
#include "support/peers.h"
#include "util/text_routines.h"

namespace {

using gps_testing::CrLfLines;
using gps_testing::Sentence;

// Checks logs and the GPX made from them by their content and by handing them to gpsbabel and
// xmllint. One path sends sentences through the parser into a log file, which gpsbabel then
// converts; the other passes log text straight to LogToGpx. Either way the resulting GPX is
// searched with regular expressions, and its positions are compared with degrees that the tests
// compute from the same sentence fields.
struct Position {
  double latitude;
  double longitude;
};

// Standard output of a shell command; status receives its exit status.
std::string Output(const std::string& command, int& status) {
  std::string out;
  // The pipe carries standard output only. Callers decide in the command whether error messages
  // are merged into it or thrown away.
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return out;
  }
  char chunk[4096];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
  // pclose returns a wait status, so an exit code of 1 arrives as 256 on Linux. Compare it with 0
  // only.
  status = ::pclose(pipe);
  return out;
}

// lat and lon of every element of the given name in a GPX text, in order.
std::vector<Position> PositionsOf(const std::string& gpx, const std::string& element) {
  std::vector<Position> positions;
  // Expects lat directly before lon, in double quotes and one space apart. Any other layout is
  // passed over, which shows up as a wrong number of points.
  const std::regex pattern("<" + element + " lat=\"([-0-9.]+)\" lon=\"([-0-9.]+)\"");
  for (auto it = std::sregex_iterator(gpx.begin(), gpx.end(), pattern); it != std::sregex_iterator(); ++it) {
    positions.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
  }
  return positions;
}

// Returns the text between plain tags without attributes, in document order. Entities such as
// &amp; stay as written.
std::vector<std::string> ValuesOf(const std::string& gpx, const std::string& element) {
  std::vector<std::string> values;
  const std::regex pattern("<" + element + ">([^<]*)</" + element + ">");
  for (auto it = std::sregex_iterator(gpx.begin(), gpx.end(), pattern); it != std::sregex_iterator(); ++it) {
    values.push_back((*it)[1]);
  }
  return values;
}

// ddmm.mmm and dddmm.mmm as degrees, worked out here.
double Degrees(const std::string& field, int degreeDigits) {
  // "4807.038" with 2 degree digits is 48 + 7.038 / 60 = 48.1173; a longitude has 3, so
  // "17931.0013" is 179 + 31.0013 / 60, about 179.51669.
  return std::stod(field.substr(0, std::size_t(degreeDigits))) + std::stod(field.substr(std::size_t(degreeDigits))) / 60;
}

void ExpectPositions(const std::vector<Position>& actual, const std::vector<Position>& expected, double tolerance) {
  // A failed ASSERT leaves only this helper, not the test that called it. Here it keeps the loop
  // from indexing past the shorter list.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].latitude, expected[i].latitude, tolerance) << "point " << i;
    EXPECT_NEAR(actual[i].longitude, expected[i].longitude, tolerance) << "point " << i;
  }
}

// A receiver's track: one position a second, moving north-east.
struct Track {
  std::vector<std::string> times;
  std::vector<std::string> latitudes;
  std::vector<std::string> longitudes;
  std::vector<Position> Positions() const {
    std::vector<Position> positions;
    for (std::size_t i = 0; i < times.size(); ++i) {
      positions.push_back({Degrees(latitudes[i], 2), Degrees(longitudes[i], 3)});
    }
    return positions;
  }
};

// Point 1 is time 123511, latitude 4807.045 and longitude 17931.0013. The seconds are 10 + i, so
// more than 50 points would give times that do not exist.
Track MakeTrack(int points) {
  Track track;
  for (int i = 0; i < points; ++i) {
    char time[32], latitude[32], longitude[32];
    std::snprintf(time, sizeof time, "1235%02d", 10 + i);
    std::snprintf(latitude, sizeof latitude, "4807.%03d", 38 + 7 * i);
    std::snprintf(longitude, sizeof longitude, "17931.%04d", 13 * i);
    track.times.push_back(time);
    track.latitudes.push_back(latitude);
    track.longitudes.push_back(longitude);
  }
  return track;
}

class LogPeersTest : public gps_testing::DataSourcesTest {
 protected:
  // The display loop's part in logging: parse, then log what passed the checksum.
  void Receive(const std::string& line) {
    GpsFix fix;
    SentenceResult result = ParseNmeaSentence(line, fix);
    if (result == SentenceResult::LocationInvalid || result == SentenceResult::FixAccepted) {
      // The parser's rawSentence is logged, not the line as passed in. A sentence whose location
      // is marked invalid is kept as well, since it passed the checksum.
      LogSentence(fix.rawSentence);
    }
  }

  std::string HostPath(const std::string& name) const { return (machine.folder / name).string(); }

  // Checked by xmllint against the GPX 1.1 types of what log2gpx writes.
  void ExpectValidGpx(const std::string& gpx) {
    // Returns quietly when xmllint is absent, so the other checks of the calling test still count.
    if (!testing_support::PeerPresent("xmllint")) return;
    machine.WriteFile("OUT.GPX", gpx);
    int status = 0;
    // Error output is merged into standard output so that a failure can show what xmllint
    // complained about.
    const std::string messages = Output("xmllint --noout --schema '" TERRIX_SOURCE_DIR
                                        "/tests/data/gpx/gpx11_subset.xsd' '" + HostPath("OUT.GPX") + "' 2>&1",
                                        status);
    EXPECT_EQ(status, 0) << messages << gpx;
  }
};

TEST_F(LogPeersTest, LogWrittenWhileReceivingIsReadByGpsbabel) {
  REQUIRE_PEER("gpsbabel");
  const Track track = MakeTrack(6);
  Type("TRIP\r0\r");
  SelectLogFile();
  ASSERT_EQ(shared.loggingActive, -1);
  for (std::size_t i = 0; i < track.times.size(); ++i) {
    Receive(Sentence("GPRMC," + track.times[i] + ",A," + track.latitudes[i] + ",N," + track.longitudes[i] +
                     ",E,022.4,084.4,230394,003.1,W"));
    // The policy keeps "$GPRMC" only from the first one on.
    Receive(Sentence("GPGGA," + track.times[i] + "," + track.latitudes[i] + ",N," + track.longitudes[i] +
                     ",E,1,08,0.9,545.4,M,46.9,M,,"));
    // Puts a note in the middle of the log, after the third second. The count of six points below
    // shows that gpsbabel reads on past it.
    if (i == 2) {
      Type("BRIDGE\r");
      AskNote();
    }
  }
  int status = 0;
  const std::string gpx = Output("gpsbabel -i nmea -f '" + HostPath("TRIP.LOG") + "' -o gpx -F - 2>/dev/null", status);
  ASSERT_EQ(status, 0);
  // The log holds the sentences as text, so no precision is lost before gpsbabel and the tolerance
  // can be tight.
  ExpectPositions(PositionsOf(gpx, "trkpt"), track.Positions(), 1e-7);
}

TEST_F(LogPeersTest, LogOfGgaSentencesIsReadByGpsbabelWithItsAltitudes) {
  REQUIRE_PEER("gpsbabel");
  const Track track = MakeTrack(4);
  // Under this policy the log takes the "$GPGGA" sentences, the ones that carry the altitude.
  shared.sentencePolicy = 2;
  Type("ALT\r0\r");
  SelectLogFile();
  for (std::size_t i = 0; i < track.times.size(); ++i) {
    Receive(Sentence("GPGGA," + track.times[i] + "," + track.latitudes[i] + ",S," + track.longitudes[i] + ",W,1,08,0.9,54" +
                     std::to_string(i) + ".4,M,46.9,M,,"));
  }
  int status = 0;
  // "$GPGGA" has no date: gpsbabel is told it.
  const std::string gpx =
      Output("gpsbabel -i nmea,date=19940323 -f '" + HostPath("ALT.LOG") + "' -o gpx -F - 2>/dev/null", status);
  ASSERT_EQ(status, 0);
  std::vector<Position> expected = track.Positions();
  // The sentences say S and W, so both expected values change sign.
  for (Position& p : expected) p = {-p.latitude, -p.longitude};
  ExpectPositions(PositionsOf(gpx, "trkpt"), expected, 1e-7);
  const std::vector<std::string> elevations = ValuesOf(gpx, "ele");
  ASSERT_EQ(elevations.size(), 4u);
  // The altitude contains the index, so the fourth point, i = 3, has 543.4.
  EXPECT_DOUBLE_EQ(std::stod(elevations[3]), 543.4);
}

TEST_F(LogPeersTest, GpxOfALogIsWellFormedAndReadBackByGpsbabel) {
  const Track track = MakeTrack(5);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < track.times.size(); ++i) {
    lines.push_back(Sentence("GPRMC," + track.times[i] + ",A," + track.latitudes[i] + ",N," + track.longitudes[i] +
                             ",E,022.4,084.4,230394,003.1,W"));
    lines.push_back(Sentence("GPGGA," + track.times[i] + "," + track.latitudes[i] + ",N," + track.longitudes[i] +
                             ",E,1,08,0.9,54" + std::to_string(i) + ".4,M,46.9,M,,"));
    // The note follows the second pair, so it belongs to 12:35:11 and altitude 541.4. It contains
    // the characters that XML needs escaped, and byte 81 hex, which is "ü" in code page 437 and C3
    // BC in UTF-8.
    if (i == 1) lines.push_back("$NOTEFERRY <5> & \"DOCK\" \x81");
  }
  const std::string gpx = LogToGpx(CrLfLines(lines), "TRIP.LOG", host::PcToUtf8);
  ExpectValidGpx(gpx);
  // One point for each second's pair of sentences, the float degrees of the parser.
  ExpectPositions(PositionsOf(gpx, "trkpt"), track.Positions(), 2e-5);
  // The waypoint's elevation first, then the points'.
  EXPECT_EQ(ValuesOf(gpx, "ele"), (std::vector<std::string>{"541.4", "540.4", "541.4", "542.4", "543.4", "544.4"}));
  const std::vector<std::string> times = ValuesOf(gpx, "time");
  ASSERT_EQ(times.size(), 6u);  // the waypoint's and the five points'
  // The waypoint stands before the track in the document, so its time comes first and the five
  // points take places 1 to 5.
  EXPECT_EQ(times[0], "1994-03-23T12:35:11Z");
  EXPECT_EQ(times[5], "1994-03-23T12:35:14Z");
  // The note stands at the fix before it.
  ExpectPositions(PositionsOf(gpx, "wpt"), {track.Positions()[1]}, 2e-5);
  EXPECT_NE(gpx.find("<name>FERRY &lt;5&gt; &amp; &quot;DOCK&quot; \xC3\xBC</name>"), std::string::npos) << gpx;

  // Asked for only at this point, so that the checks above do not depend on gpsbabel.
  REQUIRE_PEER("gpsbabel");
  machine.WriteFile("TRIP.GPX", gpx);
  int status = 0;
  const std::string back = Output("gpsbabel -i gpx -f '" + HostPath("TRIP.GPX") + "' -o gpx -F - 2>/dev/null", status);
  ASSERT_EQ(status, 0);
  ExpectPositions(PositionsOf(back, "trkpt"), track.Positions(), 2e-5);
  ExpectPositions(PositionsOf(back, "wpt"), {track.Positions()[1]}, 2e-5);
  // Compared only up to the ampersand, which leaves open how gpsbabel writes the quotes and the
  // "ü".
  EXPECT_NE(back.find("FERRY &lt;5&gt; &amp;"), std::string::npos) << back;
}

TEST_F(LogPeersTest, GpxTimesFollowTheDatesOfTheRmcSentences) {
  // In the midnight case the time falls from 235959 to 000001 with no new date, so the day moves
  // on by one, and 2000 being a leap year makes it 29 February. The last case names 31 April.
  const struct {
    std::vector<std::string> lines;
    std::vector<std::string> times;
  } cases[] = {
      // "$GPGGA" before any "$GPRMC": no date, so no time.
      {{gps_testing::Gga("120000")}, {}},
      // With fractions of a second, and the date carried to "$GPGGA".
      {{gps_testing::Rmc("120000.50"), gps_testing::Gga("120001")},
       {"1994-03-23T12:00:00.50Z", "1994-03-23T12:00:01Z"}},
      // "$GPGGA" past midnight after the last "$GPRMC" of the day before.
      {{gps_testing::Rmc("235959", "4807.038", "01131.000", "280200"), gps_testing::Gga("000001")},
       {"2000-02-28T23:59:59Z", "2000-02-29T00:00:01Z"}},
      // A date that cannot be: no time.
      {{gps_testing::Rmc("120000", "4807.038", "01131.000", "310494")}, {}},
  };
  for (const auto& c : cases) {
    const std::string gpx = LogToGpx(CrLfLines(c.lines), "T", host::PcToUtf8);
    EXPECT_EQ(ValuesOf(gpx, "time"), c.times) << c.lines[0];
    // A missing time does not cost the point: each line still gives one.
    EXPECT_EQ(PositionsOf(gpx, "trkpt").size(), c.lines.size()) << c.lines[0];
  }
}

// Odd input still gives values that GPX 1.1's types accept: an elevation beyond
// the range of numbers is left out, a leap second is carried to the next
// minute (and over midnight to the next day) so the times stay valid and in
// order, and the meridian 180 is written as -180.
TEST_F(LogPeersTest, GpxHoldsOnlyValuesItsSchemaAccepts) {
  using gps_testing::Gga;
  using gps_testing::Rmc;
  // In the year-end case the "$GPRMC" and "$GPGGA" at 235960 merge into one point, so four lines
  // give three. In the next one 123460.50 becomes 12:35:00 with its fraction dropped, as keeping
  // it would place the point after the following 12:35:00.00. The longitude 01131.000 is 11 + 31 /
  // 60 = 11.516667, and 17959.999 is about 179.99998.
  const struct {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> elevations;
    std::vector<std::string> times;
    std::vector<double> longitudes;
  } cases[] = {
      {"AltitudeOverflows",
       {Gga("120000", "4807.038", "01131.000", "1E400"), Gga("120001", "4807.038", "01131.000", "-1E400"),
        Gga("120002", "4807.038", "01131.000", "545.4")},
       {"545.4"},
       {},
       {11.516667, 11.516667, 11.516667}},
      {"LeapSecondAtTheEndOfTheYear",
       {Rmc("235959", "4807.038", "01131.000", "311298"), Rmc("235960", "4807.038", "01131.000", "311298"),
        Gga("235960"), Rmc("000000", "4807.038", "01131.000", "010199")},
       {"545.4"},
       {"1998-12-31T23:59:59Z", "1999-01-01T00:00:00Z", "1999-01-01T00:00:00Z"},
       {11.516667, 11.516667, 11.516667}},
      {"LeapSecondWithAFraction",
       {Rmc("123459.50"), Rmc("123460.50"), Rmc("123500.00")},
       {},
       {"1994-03-23T12:34:59.50Z", "1994-03-23T12:35:00Z", "1994-03-23T12:35:00.00Z"},
       {11.516667, 11.516667, 11.516667}},
      {"Meridian180",
       {Rmc("120000", "4807.038", "18000.000"), Rmc("120001", "4807.038", "17959.999"),
        Sentence("GPRMC,120002,A,4807.038,N,18000.000,W,022.4,084.4,230394,003.1,W")},
       {},
       {"1994-03-23T12:00:00Z", "1994-03-23T12:00:01Z", "1994-03-23T12:00:02Z"},
       {-180.0, 179.99998, -180.0}},
  };
  for (const auto& c : cases) {
    const std::string gpx = LogToGpx(CrLfLines(c.lines), "T", host::PcToUtf8);
    ExpectValidGpx(gpx);
    EXPECT_EQ(ValuesOf(gpx, "ele"), c.elevations) << c.name;
    EXPECT_EQ(ValuesOf(gpx, "time"), c.times) << c.name;
    const std::vector<Position> points = PositionsOf(gpx, "trkpt");
    // Stops the test on a wrong count, as the loop below indexes both lists.
    ASSERT_EQ(points.size(), c.longitudes.size()) << c.name << "\n" << gpx;
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(points[i].longitude, c.longitudes[i], 1e-5) << c.name << " point " << i;
      // The GPX longitude type includes -180 but excludes 180.
      EXPECT_LT(points[i].longitude, 180.0) << c.name << " point " << i;
    }
  }
}

TEST_F(LogPeersTest, GpxLeavesOutNotesBeforeTheFirstFixAndLinesWithoutAFix) {
  const std::string invalid = Sentence("GPRMC,120001,V,4807.038,N,01131.000,E,0,0,230394,,");
  // Replaces the last checksum digit with "0". This breaks the sentence only as long as the
  // correct digit is not 0 itself, so check it when changing the time.
  const std::string corrupted = gps_testing::Rmc("120002").substr(0, gps_testing::Rmc("120002").size() - 1) + "0";
  const std::string gpx = LogToGpx(
      CrLfLines({"$NOTEEARLY", invalid, corrupted, "", "$NOTE", gps_testing::Rmc("120003"), "$NOTELATE"}), "T",
      host::PcToUtf8);
  ExpectValidGpx(gpx);
  EXPECT_EQ(PositionsOf(gpx, "trkpt").size(), 1u);
  // Of the three notes only "$NOTELATE" follows a fix and gets a waypoint; the empty one and
  // "$NOTEEARLY" have no position to stand at.
  EXPECT_EQ(PositionsOf(gpx, "wpt").size(), 1u);
  EXPECT_EQ(gpx.find("EARLY"), std::string::npos);
  EXPECT_NE(gpx.find("<name>LATE</name>"), std::string::npos);
}

TEST_F(LogPeersTest, EmptyLogGivesADocumentWithoutTrack) {
  const std::string gpx = LogToGpx("", "EMPTY.LOG", host::PcToUtf8);
  ExpectValidGpx(gpx);
  // The document must still pass the schema, so the track element is left out altogether rather
  // than written empty.
  EXPECT_EQ(gpx.find("<trk>"), std::string::npos);
}

TEST_F(LogPeersTest, GpxLeavesThePolicyAndTheDelimiterAsTheyWere) {
  shared.sentencePolicy = 2;
  // The sentences below are separated by commas. Two points can come out only if the conversion
  // does not split them at this delimiter, and the checks at the end show that the caller's
  // settings are in place again.
  SetFieldDelimiter(';');
  const std::string gpx = LogToGpx(CrLfLines({gps_testing::Rmc("120000"), gps_testing::Gga("120001")}), "T",
                                   host::PcToUtf8);
  EXPECT_EQ(PositionsOf(gpx, "trkpt").size(), 2u);  // both types, whatever the policy
  EXPECT_EQ(shared.sentencePolicy, 2);
  EXPECT_EQ(FieldDelimiter(), ';');
}

}  // namespace
