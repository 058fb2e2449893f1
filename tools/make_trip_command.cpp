// make-trip ROUTE OUT.LOG: a log file of a trip along a route, as TERRIX
// would have recorded it from a receiver sending $GPRMC and $GPGGA once a
// second, for demonstrations and tests.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geo/distbear.h"
#include "gps/gps_channel.h"
#include "gps/nmea_parser.h"
#include "host/output_file.h"
#include "tool_commands.h"

namespace {

const char kUsage[] = "make-trip ROUTE OUT.LOG [--start YYYY-MM-DDTHH:MM:SS] [--skip N]";

constexpr double kKnotsToKmPerSecond = 1.852 / 3600.0;

// One line of the route: where, how fast and how high the trip passes, and a
// note the user typed there.
struct Waypoint {
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees, east positive
  double knots = 0;      // speed over ground from here to the next point
  double altitude = 0;   // metres above mean sea level
  std::string note;
};

void Fail(const std::string& text) { std::fprintf(stderr, "terrix-tool make-trip: %s\n", text.c_str()); }

// Lines "LATITUDE LONGITUDE KNOTS ALTITUDE [NOTE TEXT]"; "#" starts a comment.
bool ReadRoute(const std::string& path, std::vector<Waypoint>& route, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream fields(line);
    Waypoint point;
    if (!(fields >> point.latitude >> point.longitude >> point.knots >> point.altitude) ||
        std::fabs(point.latitude) > 90 || std::fabs(point.longitude) > 180 || point.knots < 0) {
      error = path + ":" + std::to_string(number) + ": needs LATITUDE LONGITUDE KNOTS ALTITUDE [NOTE]";
      return false;
    }
    std::getline(fields >> std::ws, point.note);
    while (!point.note.empty() && point.note.back() == ' ') point.note.pop_back();
    route.push_back(point);
  }
  if (route.size() < 2) {
    error = path + ": a route needs two points at least";
    return false;
  }
  return true;
}

// Seconds since 1970 (UTC) of "YYYY-MM-DDTHH:MM:SS".
bool ParseStart(const std::string& text, std::int64_t& seconds) {
  int year, month, day, hour, minute, second;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second, &tail) != 6 ||
      month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) {
    return false;
  }
  // Days from the civil date (proleptic Gregorian calendar).
  int y = year - (month <= 2);
  int era = (y >= 0 ? y : y - 399) / 400;
  int yearOfEra = y - era * 400;
  int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  std::int64_t days = std::int64_t(era) * 146097 + dayOfEra - 719468;
  seconds = days * 86400 + hour * 3600 + minute * 60 + second;
  return true;
}

void CivilDate(std::int64_t seconds, int& year, int& month, int& day) {
  std::int64_t days = seconds / 86400 + 719468;
  std::int64_t era = days / 146097;
  int dayOfEra = int(days - era * 146097);
  int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int monthIndex = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  year = int(yearOfEra + era * 400) + (month <= 2);
}

// "ddmm.mmm,N" or "dddmm.mmm,E" of a coordinate.
std::string Coordinate(double degrees, int degreeDigits, char positive, char negative) {
  double magnitude = std::fabs(degrees);
  int whole = int(magnitude);
  double minutes = (magnitude - whole) * 60.0;
  if (std::lround(minutes * 1000) >= 60000) {  // 59.9996 minutes print as the next degree
    ++whole;
    minutes = 0;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%0*d%06.3f,%c", degreeDigits, whole, minutes, degrees < 0 ? negative : positive);
  return text;
}

std::string WithChecksum(const std::string& sentence) {
  std::string line = sentence + "*";
  char digits[4];
  std::snprintf(digits, sizeof digits, "%02X", NmeaChecksum(line, int(line.size())));
  return line + digits;
}

// The receiver's state at one second of the trip.
struct Fix {
  std::int64_t time = 0;  // seconds since 1970, UTC
  double latitude = 0;
  double longitude = 0;
  double knots = 0;
  double course = 0;    // degrees from true north
  double altitude = 0;  // metres
  int satellites = 8;
  double hdop = 0.9;
};

std::string TimeText(std::int64_t time) {
  char text[8];
  int ofDay = int(((time % 86400) + 86400) % 86400);
  std::snprintf(text, sizeof text, "%02d%02d%02d", ofDay / 3600, ofDay / 60 % 60, ofDay % 60);
  return text;
}

std::string Rmc(const Fix& fix) {
  int year, month, day;
  CivilDate(fix.time, year, month, day);
  char tail[64];
  std::snprintf(tail, sizeof tail, ",%05.1f,%05.1f,%02d%02d%02d,004.0,E", fix.knots, fix.course, day, month, year % 100);
  return WithChecksum("$GPRMC," + TimeText(fix.time) + ",A," + Coordinate(fix.latitude, 2, 'N', 'S') + "," +
                      Coordinate(fix.longitude, 3, 'E', 'W') + tail);
}

std::string Gga(const Fix& fix) {
  char tail[64];
  std::snprintf(tail, sizeof tail, ",1,%02d,%.1f,%.1f,M,39.0,M,,", fix.satellites, fix.hdop, fix.altitude);
  return WithChecksum("$GPGGA," + TimeText(fix.time) + "," + Coordinate(fix.latitude, 2, 'N', 'S') + "," +
                      Coordinate(fix.longitude, 3, 'E', 'W') + tail);
}

// Walks the route a second at a time: the receiver's RMC and GGA of every
// second, of which the log keeps the 1st, then every (skip+1)th, as TERRIX
// does with a skip count, and the arrival at the last point; a waypoint's note
// follows the first record after it.
std::string TripLog(const std::vector<Waypoint>& route, std::int64_t start, int skip) {
  std::mt19937 random(20261222);
  std::normal_distribution<double> jitter(0.0, 1.0);
  std::string log;
  Fix fix;
  fix.time = start;
  long sentence = 0;
  std::string pendingNote = route.front().note;
  auto emit = [&](const std::string& line, bool always = false) {
    if (sentence++ % (skip + 1) != 0 && !always) return;
    log += line + "\r\n";
    if (!pendingNote.empty()) {
      log += kNoteMarker + pendingNote + "\r\n";
      pendingNote.clear();
    }
  };
  for (std::size_t leg = 0; leg + 1 < route.size(); ++leg) {
    const Waypoint& from = route[leg];
    const Waypoint& to = route[leg + 1];
    double kilometres = 0;
    float bearing = 0;
    std::int16_t status = 0;
    DistBear(float(from.latitude), float(from.longitude), float(to.latitude), float(to.longitude), kilometres, bearing,
             status);
    double speed = std::max(from.knots, 1.0);
    for (double done = 0; done < kilometres;) {
      double part = done / kilometres;
      fix.latitude = from.latitude + (to.latitude - from.latitude) * part;
      fix.longitude = from.longitude + (to.longitude - from.longitude) * part;
      fix.knots = std::max(0.0, speed + 1.5 * jitter(random));
      fix.course = std::fmod(double(bearing < 0 ? 0 : bearing) + 0.8 * jitter(random) + 360.0, 360.0);
      fix.altitude = from.altitude + (to.altitude - from.altitude) * part + 2.0 * jitter(random);
      fix.satellites = std::clamp(8 + int(std::lround(1.2 * jitter(random))), 5, 12);
      fix.hdop = std::clamp(1.0 + 0.15 * jitter(random), 0.7, 2.5);
      emit(Rmc(fix));
      emit(Gga(fix));
      done += fix.knots * kKnotsToKmPerSecond;
      ++fix.time;
    }
    if (!to.note.empty()) pendingNote = to.note;
  }
  // Arrived: the last point is logged, with its note.
  fix.latitude = route.back().latitude;
  fix.longitude = route.back().longitude;
  fix.altitude = route.back().altitude;
  emit(Rmc(fix), true);
  return log;
}

}  // namespace

int RunMakeTripCommand(int argc, char** argv) {
  std::vector<std::string> names;
  std::string startText = "2026-06-14T07:40:00";
  int skip = 0;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if ((word == "--start" || word == "--skip") && i + 1 < argc) {
      std::string value = argv[++i];
      if (word == "--start") {
        startText = value;
      } else {
        char* end = nullptr;
        long count = std::strtol(value.c_str(), &end, 10);
        if (*end != '\0' || count < 0 || count > 1000) {
          std::fprintf(stderr, "terrix-tool make-trip: --skip takes 0 to 1000\nusage: terrix-tool %s\n", kUsage);
          return 2;
        }
        skip = int(count);
      }
    } else {
      names.push_back(word);
    }
  }
  std::int64_t start = 0;
  if (names.size() != 2 || !ParseStart(startText, start)) {
    std::fprintf(stderr, "usage: terrix-tool %s\n", kUsage);
    return 2;
  }
  std::vector<Waypoint> route;
  std::string error;
  if (!ReadRoute(names[0], route, error)) {
    Fail(error);
    return 1;
  }
  if (!host::WriteOutputFile(names[1], TripLog(route, start, skip), error)) {
    Fail(error);
    return 1;
  }
  return 0;
}

namespace {
const ToolCommandRegistration kMakeTripRegistration{"make-trip", kUsage, RunMakeTripCommand};
}  // namespace
