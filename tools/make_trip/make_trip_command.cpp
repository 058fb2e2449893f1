// make-trip ROUTE OUT.LOG: a log file of a trip along a route, as TERRIX
// would have recorded it from a receiver sending $GPRMC and $GPGGA once a
// second, for demonstrations and tests.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geo/distbear.h"
#include "gps/gps_channel.h"
#include "gps/nmea_parser.h"
#include "log_records.h"
#include "state/shared_state.h"
#include "tool_arguments.h"
#include "tool_commands.h"
#include "tool_output.h"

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

constexpr char kCommand[] = "make-trip";

// The command line: the route, the log to write and the receiver's settings.
struct MakeTripOptions {
  std::string route;
  std::string output;
  std::string start = "2026-06-14T07:40:00";  // UTC of the first record
  int skip = SharedState{}.logSkipCount;  // the skip count of 1E, as the program starts with it
};

constexpr long kMostSkipped = 1000;

bool ParseMakeTripOptions(int argc, char** argv, MakeTripOptions& options, std::string& error) {
  tool_arguments::ArgumentReader arguments(argc, argv);
  std::vector<std::string> names;
  while (arguments.Next()) {
    if (arguments.Is("--start")) {
      if (auto value = arguments.Value()) {
        options.start = *value;
        if (!ParseUtcTime(options.start)) arguments.Fail("--start takes YYYY-MM-DDTHH:MM:SS, not " + *value);
      }
    } else if (arguments.Is("--skip")) {
      if (auto value = arguments.Value()) {
        auto count = tool_arguments::WholeNumber(*value, 0, kMostSkipped);
        if (count) options.skip = int(*count);
        else arguments.Fail("--skip takes 0 to " + std::to_string(kMostSkipped) + ", not " + *value);
      }
    } else if (arguments.IsOperand() && names.size() < 2) {
      names.push_back(arguments.Current());
    } else {
      arguments.Unknown();
    }
  }
  if (!arguments.Finish(error)) return false;
  if (names.size() != 2) {
    error = "needs the route file and the log file to write";
    return false;
  }
  options.route = names[0];
  options.output = names[1];
  return true;
}

// Lines "LATITUDE LONGITUDE KNOTS ALTITUDE [NOTE TEXT]"; "#" starts a comment.
bool ReadRoute(const std::string& path, std::vector<Waypoint>& route, std::string& error) {
  std::string text;
  if (!tool_arguments::ReadInput(path, text, error)) return false;
  std::istringstream in(text);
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

// What the simulated receiver reports beside the position: the variation
// and geoid of the demo's region.
ReceiverFix ReceiverFixAt(std::int64_t time) {
  ReceiverFix fix;
  fix.time = UtcTime{time, std::nullopt};
  fix.knots = 0;
  fix.course = 0;
  fix.variation = 4.0;
  fix.geoidSeparation = 39.0;
  fix.satellites = 8;
  fix.hdop = 0.9;
  return fix;
}

// Walks the route a second at a time: the receiver's RMC and GGA of every
// second, of which the log keeps the 1st, then every (skip+1)th, as TERRIX
// does with a skip count, and the arrival at the last point; a waypoint's note
// follows the first record after it.
std::string TripLog(const std::vector<Waypoint>& route, std::int64_t start, int skip) {
  std::mt19937 random(20261222);
  std::normal_distribution<double> jitter(0.0, 1.0);
  std::string log;
  ReceiverFix fix = ReceiverFixAt(start);
  long sentence = 0;
  std::string pendingNote = route.front().note;
  auto emit = [&](const std::string& line, bool always = false) {
    if (sentence++ % (skip + 1) != 0 && !always) return;
    AppendRecord(log, line);
    if (!pendingNote.empty()) {
      AppendRecord(log, kNoteMarker + pendingNote);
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
      emit(RmcSentence(fix));
      emit(GgaSentence(fix));
      done += *fix.knots * kKnotsToKmPerSecond;
      ++fix.time->seconds;
    }
    if (!to.note.empty()) pendingNote = to.note;
  }
  // Arrived: the last point is logged, with its note.
  fix.latitude = route.back().latitude;
  fix.longitude = route.back().longitude;
  fix.altitude = route.back().altitude;
  emit(RmcSentence(fix), true);
  return log;
}

}  // namespace

int RunMakeTripCommand(int argc, char** argv) {
  MakeTripOptions options;
  std::string error;
  if (!ParseMakeTripOptions(argc, argv, options, error)) return tool_arguments::UsageError(kCommand, kUsage, error);
  std::vector<Waypoint> route;
  if (!ReadRoute(options.route, route, error)) return tool_arguments::Failure(kCommand, error);
  const std::string log = TripLog(route, ParseUtcTime(options.start)->seconds, options.skip);
  return WriteToolOutput(kCommand, options.output.c_str(), log) ? tool_arguments::kSucceeded : tool_arguments::kFailed;
}

namespace {
// One line for each operand and option, in --help.
const char kArguments[] =
    "  ROUTE      the route: lines LATITUDE LONGITUDE KNOTS ALTITUDE [NOTE] (degrees, knots, metres), # comments\n"
    "  OUT.LOG    the log file to write (\"-\": standard output)\n"
    "  --start YYYY-MM-DDTHH:MM:SS\n"
    "             the UTC time of the first point (2026-06-14T07:40:00 unless given)\n"
    "  --skip N   sentences left out between two written ones, as the skip count of menu 1E\n"
    "             (0 to 1000; the program's own start value unless given)\n";

const ToolCommandRegistration kMakeTripRegistration{"make-trip", kUsage, RunMakeTripCommand, kArguments};
}  // namespace
