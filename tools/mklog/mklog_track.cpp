/*
 * Great-circle geometry on a sphere, and the making of a whole log in memory from points already
 * held. The log takes two passes over the points: the first finds which point each waypoint's note
 * follows, the second writes the records with those notes among them.
 */
#include "mklog/mklog_track.h"

#include <cmath>
#include <cstdint>

#include "mklog/note_places.h"
#include "mklog/track_log_writer.h"
#include "pc/language/angles.h"

namespace {

constexpr double kEarthRadius = 6371.0;  // kilometres, the sphere of the program's DISTBEAR

}  // namespace

double TrackDistance(double lat1, double lon1, double lat2, double lon2) {
  const double dLat = (lat2 - lat1) * pc::kRadiansPerDegree;
  const double dLon = (lon2 - lon1) * pc::kRadiansPerDegree;
  const double a = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(lat1 * pc::kRadiansPerDegree) *
                                                                std::cos(lat2 * pc::kRadiansPerDegree) *
                                                                std::sin(dLon / 2) * std::sin(dLon / 2);
  // Rounding can lift a just above 1 for points on opposite sides of the globe, where asin would
  // give NaN.
  return 2 * kEarthRadius * std::asin(std::sqrt(std::fmin(1.0, a)));
}

double TrackBearing(double lat1, double lon1, double lat2, double lon2) {
  const double dLon = (lon2 - lon1) * pc::kRadiansPerDegree;
  const double y = std::sin(dLon) * std::cos(lat2 * pc::kRadiansPerDegree);
  const double x =
      std::cos(lat1 * pc::kRadiansPerDegree) * std::sin(lat2 * pc::kRadiansPerDegree) -
      std::sin(lat1 * pc::kRadiansPerDegree) * std::cos(lat2 * pc::kRadiansPerDegree) * std::cos(dLon);
  const double degrees = std::atan2(y, x) / pc::kRadiansPerDegree;
  // atan2 gives -180 to 180; due west from 0,0 to 0,-1 comes out as -90 and becomes 270.
  return degrees < 0 ? degrees + 360.0 : degrees;
}

TrackLog MakeTrackLog(std::vector<TrackPoint> points, const std::vector<TrackWaypoint>& waypoints) {
  NotePlacer placer(waypoints);
  for (const TrackPoint& point : points) placer.Take(point);
  TrackLog log;
  // Notes() names points by their index, so it is asked only after every point was taken, and both
  // loops must run over the same points in the same order.
  TrackLogWriter writer([&log](const std::string& record) { AppendRecord(log.text, record); }, placer.Notes());
  for (const TrackPoint& point : points) writer.Add(point);
  writer.Finish();
  log.fixes = writer.counts().fixes;
  log.notes = writer.counts().notes;
  return log;
}
