// The records the log-making tools write: sentences the program's own parser
// verifies and reads back, notes it replays, times as other programs write them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gps/nmea_parser.h"
#include "log_records.h"
#include "mklog/mklog_track.h"
#include "state/shared_state.h"
#include "util/text_routines.h"
#include "support/program_state.h"

namespace {

TEST(ParseUtcTime, TakesTheTimesOfGpxKmlAndCsv) {
  // 2026-06-14T07:40:00Z is 1781422800 s after 1970.
  const std::int64_t base = 1781422800;
  const struct {
    const char* text;
    std::optional<std::int64_t> seconds;
    std::optional<int> milliseconds;
  } cases[] = {
      {"2026-06-14T07:40:00Z", base, {}},
      {"2026-06-14T07:40:00", base, {}},  // no zone: UTC, as a receiver's time
      {"2026-06-14 07:40:00", base, {}},
      {"2026-06-14T07:40:00.5Z", base, 500},
      {"2026-06-14T07:40:00.123456Z", base, 123},
      {"2026-06-14T09:40:00+02:00", base, {}},
      {"2026-06-14T02:10:00-0530", base, {}},
      {"2026-06-14T07:40:60Z", base + 60, {}},  // a leap second, as sent
      {"2026-02-30T07:40:00Z", {}, {}},
      {"2026-06-14T24:00:00Z", {}, {}},
      {"2026-06-14T07:40:00.Z", {}, {}},
      {"2026-06-14T07:40:00Z junk", {}, {}},
      {"14.06.2026 07:40", {}, {}},
      {"", {}, {}},
  };
  for (const auto& c : cases) {
    const std::optional<UtcTime> time = ParseUtcTime(c.text);
    ASSERT_EQ(time.has_value(), c.seconds.has_value()) << c.text;
    if (!time) continue;
    EXPECT_EQ(time->seconds, *c.seconds) << c.text;
    EXPECT_EQ(time->milliseconds, c.milliseconds) << c.text;
  }
}

// The calendar's edges: leap years by the Gregorian rules, dates before 1970.
TEST(SecondsSince1970, CountsTheGregorianCalendar) {
  const struct {
    int year, month, day, hour, minute, second;
    std::optional<std::int64_t> seconds;
  } cases[] = {
      {1970, 1, 1, 0, 0, 0, 0},
      {1969, 12, 31, 23, 59, 59, -1},
      {2000, 2, 29, 12, 0, 0, 951825600},  // divisible by 400: a leap year
      {2000, 3, 1, 0, 0, 0, 951868800},
      {1900, 2, 29, 0, 0, 0, std::nullopt},  // divisible by 100 only: none
      {2100, 2, 29, 0, 0, 0, std::nullopt},
      {2024, 2, 29, 0, 0, 0, 1709164800},
      {2026, 6, 14, 7, 40, 60, 1781422860},  // a leap second counts as the next minute's first
      {2038, 1, 19, 3, 14, 8, 2147483648},   // past 32 bits
      {2026, 13, 1, 0, 0, 0, std::nullopt},
      {2026, 0, 1, 0, 0, 0, std::nullopt},
      {2026, 4, 31, 0, 0, 0, std::nullopt},
      {2026, 4, 0, 0, 0, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SecondsSince1970(c.year, c.month, c.day, c.hour, c.minute, c.second), c.seconds)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

// Every sentence is one the program verifies, and its position, time and
// speed read back as given.
TEST(ReceiverSentences, AreVerifiedAndReadBackByTheProgramsParser) {
  const struct {
    double latitude, longitude;
    std::optional<double> knots, course, altitude;
    int minuteDecimals;
    const char* position;  // of the summary
  } cases[] = {
      {48.1173, 11.516667, 22.4, 84.4, 545.4, 3, "N48\xF8" "07.03' E011\xF8" "31.00'"},
      {-33.9, -179.99999, {}, {}, {}, 4, "S33\xF8" "54.00' W179\xF8" "59.99'"},
      {0.0, 0.0, 0.0, {}, -12.5, 4, "N00\xF8" "00.00' E000\xF8" "00.00'"},
      {59.99999999, 9.999999999, {}, {}, {}, 3, "N60\xF8" "00.00' E010\xF8" "00.00'"},  // 59.9999 minutes: the next degree
  };
  SetFieldDelimiter(',');
  for (const auto& c : cases) {
    ReceiverFix fix;
    fix.time = UtcTime{1781422800, 250};
    fix.latitude = c.latitude;
    fix.longitude = c.longitude;
    fix.knots = c.knots;
    fix.course = c.course;
    fix.altitude = c.altitude;
    fix.minuteDecimals = c.minuteDecimals;
    for (const std::string& sentence : {RmcSentence(fix), GgaSentence(fix)}) {
      testing_support::ResetProgramState();
      GpsFix decoded;
      ASSERT_EQ(ParseNmeaSentence(sentence, decoded), SentenceResult::FixAccepted) << sentence;
      EXPECT_NEAR(decoded.latitude, c.latitude, 1e-5) << sentence;
      EXPECT_NEAR(decoded.longitude, c.longitude, 1e-5) << sentence;
      EXPECT_EQ(decoded.timeText, "074000") << sentence;
      EXPECT_EQ(decoded.fixSummary.substr(0, 22), c.position) << sentence;
    }
    EXPECT_NE(RmcSentence(fix).find(",074000.250,A,"), std::string::npos);
    EXPECT_NE(RmcSentence(fix).find(",140626,"), std::string::npos) << "the date";
  }
  ReceiverFix invalid;
  invalid.valid = false;
  testing_support::ResetProgramState();
  GpsFix decoded;
  EXPECT_EQ(ParseNmeaSentence(RmcSentence(invalid), decoded), SentenceResult::LocationInvalid);
  testing_support::ResetProgramState();  // the $GPRMC locked the policy to its own type
  EXPECT_EQ(ParseNmeaSentence(GgaSentence(invalid), decoded), SentenceResult::LocationInvalid);
}

TEST(NoteRecord, IsANoteTheProgramWouldHaveWritten) {
  EXPECT_EQ(NoteRecord("Kastrup, gate 3 "), "$NOTEKastrup; gate 3");
  EXPECT_EQ(NoteRecord("  two\r\nlines"), "$NOTEtwo  lines");
  EXPECT_EQ(NoteRecord("   "), "");
}

TEST(TrackLog, PutsEachNoteAfterTheFixBeforeIt) {
  std::vector<TrackPoint> points(3);
  for (std::size_t i = 0; i < points.size(); ++i) {
    points[i].time = UtcTime{1781422800 + std::int64_t(i) * 10, {}};
    points[i].latitude = 55.0 + 0.001 * double(i);
    points[i].longitude = 12.0;
  }
  auto at = [](std::int64_t second) { return std::optional<UtcTime>(UtcTime{1781422800 + second, {}}); };
  const struct {
    TrackWaypoint waypoint;
    std::size_t after;  // the index of the fix
  } cases[] = {
      {{at(10), 0, 0, "ON THE SECOND"}, 1},
      {{at(15), 0, 0, "BETWEEN"}, 1},
      {{at(-5), 0, 0, "BEFORE ALL"}, 0},  // a note never stands before the first fix
      {{at(99), 0, 0, "AFTER ALL"}, 2},
      {{{}, 55.0019, 12.0, "NEAREST THE THIRD"}, 2},  // no time: the nearest point
  };
  for (const auto& c : cases) {
    const TrackLog log = MakeTrackLog(points, {c.waypoint});
    EXPECT_EQ(log.fixes, 3);
    EXPECT_EQ(log.notes, 1);
    // Two sentences a fix, the note after the pair of its fix.
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = log.text.find("\r\n", at)) != std::string::npos; at = end + 2) {
      lines.push_back(log.text.substr(at, end - at));
    }
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[2 * c.after + 2], "$NOTE" + c.waypoint.name) << c.waypoint.name;
  }
}

TEST(TrackDistance, AgreesWithTheSphereOfTheProgram) {
  EXPECT_NEAR(TrackDistance(0, 0, 0, 1), 111.19, 0.01);  // a degree on the equator
  EXPECT_NEAR(TrackDistance(55.6, 12.65, 55.6001, 12.65), 0.01112, 1e-5);  // a step of a walk
  EXPECT_NEAR(TrackBearing(0, 0, 1, 0), 0.0, 1e-9);
  EXPECT_NEAR(TrackBearing(0, 0, 0, 1), 90.0, 1e-9);
  EXPECT_NEAR(TrackBearing(0, 0, -1, 0), 180.0, 1e-9);
  EXPECT_NEAR(TrackBearing(0, 179.5, 0, -179.5), 90.0, 1e-9);  // across 180 the short way
}

}  // namespace
