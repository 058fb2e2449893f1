#include "mklog/mklog_track.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "pc/language/angles.h"

namespace {

constexpr double kEarthRadius = 6371.0;  // kilometres, the sphere of the program's DISTBEAR
constexpr double kKilometresPerNauticalMile = 1.852;

double Seconds(const UtcTime& time) { return double(time.seconds) + time.milliseconds.value_or(0) / 1000.0; }

// Speed and course over the way from `from` to `to`, when both have times
// that follow each other.
bool FillFromWay(TrackPoint& point, const TrackPoint& from, const TrackPoint& to) {
  if (!from.time || !to.time) return false;
  const double seconds = Seconds(*to.time) - Seconds(*from.time);
  if (!(seconds > 0)) return false;
  const double kilometres = TrackDistance(from.latitude, from.longitude, to.latitude, to.longitude);
  if (!point.knots) point.knots = kilometres / kKilometresPerNauticalMile / (seconds / 3600.0);
  // Standing still has no course.
  if (!point.course && kilometres > 0) point.course = TrackBearing(from.latitude, from.longitude, to.latitude, to.longitude);
  return true;
}

// The index of the point after which a waypoint's note goes.
std::size_t NotePlace(const std::vector<TrackPoint>& points, const TrackWaypoint& waypoint) {
  std::size_t place = 0;
  if (waypoint.time) {
    const double at = Seconds(*waypoint.time);
    bool timed = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (!points[i].time) continue;
      timed = true;
      if (Seconds(*points[i].time) <= at) place = i;
    }
    if (timed) return place;
  }
  double nearest = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double km = TrackDistance(points[i].latitude, points[i].longitude, waypoint.latitude, waypoint.longitude);
    if (km < nearest) {
      nearest = km;
      place = i;
    }
  }
  return place;
}

}  // namespace

double TrackDistance(double lat1, double lon1, double lat2, double lon2) {
  const double dLat = (lat2 - lat1) * pc::kRadiansPerDegree;
  const double dLon = (lon2 - lon1) * pc::kRadiansPerDegree;
  const double a = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(lat1 * pc::kRadiansPerDegree) *
                                                                std::cos(lat2 * pc::kRadiansPerDegree) *
                                                                std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2 * kEarthRadius * std::asin(std::sqrt(std::fmin(1.0, a)));
}

double TrackBearing(double lat1, double lon1, double lat2, double lon2) {
  const double dLon = (lon2 - lon1) * pc::kRadiansPerDegree;
  const double y = std::sin(dLon) * std::cos(lat2 * pc::kRadiansPerDegree);
  const double x =
      std::cos(lat1 * pc::kRadiansPerDegree) * std::sin(lat2 * pc::kRadiansPerDegree) -
      std::sin(lat1 * pc::kRadiansPerDegree) * std::cos(lat2 * pc::kRadiansPerDegree) * std::cos(dLon);
  const double degrees = std::atan2(y, x) / pc::kRadiansPerDegree;
  return degrees < 0 ? degrees + 360.0 : degrees;
}

TrackLog MakeTrackLog(std::vector<TrackPoint> points, const std::vector<TrackWaypoint>& waypoints) {
  TrackLog log;
  for (std::size_t i = 0; i < points.size(); ++i) {
    TrackPoint& point = points[i];
    if (point.knots && point.course) continue;
    const bool filled = i > 0 ? FillFromWay(point, points[i - 1], point)
                              : i + 1 < points.size() && FillFromWay(point, point, points[i + 1]);
    if (filled) ++log.derived;
  }
  std::vector<std::vector<std::string>> notesAfter(points.size());
  if (!points.empty()) {
    for (const TrackWaypoint& waypoint : waypoints) {
      const std::string record = NoteRecord(waypoint.name);
      if (!record.empty()) notesAfter[NotePlace(points, waypoint)].push_back(record);
    }
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    ReceiverFix& fix = points[i];
    fix.minuteDecimals = kTrackMinuteDecimals;
    if (fix.time || !fix.altitude) AppendRecord(log.text, RmcSentence(fix));
    if (fix.time || fix.altitude) AppendRecord(log.text, GgaSentence(fix));
    ++log.fixes;
    for (const std::string& note : notesAfter[i]) {
      AppendRecord(log.text, note);
      ++log.notes;
    }
  }
  return log;
}
