#pragma once
// Where each waypoint's note goes in a track that streams by: after the last
// point not later than the waypoint, or, without times, after the point
// nearest to it; never before the first point. The points are seen once, in
// order, before the log is written; only the waypoints are kept.
#include <cstddef>
#include <string>
#include <vector>

#include "mklog/mklog_track.h"

struct PlacedNote {
  std::size_t after;   // the index of the point it follows
  std::string record;  // "$NOTE..."
};

class NotePlacer {
 public:
  explicit NotePlacer(std::vector<TrackWaypoint> waypoints);

  // Each point of the track, in order.
  void Take(const TrackPoint& point);

  // The notes in the order they are written: by the point they follow, and
  // in the waypoints' order after one point. A waypoint whose name makes no
  // note is left out.
  std::vector<PlacedNote> Notes() const;

 private:
  struct Nearest {
    double kilometres;
    std::size_t point;
  };

  std::vector<TrackWaypoint> waypoints_;
  // The timed waypoints by their time: (seconds, waypoint).
  std::vector<std::pair<double, std::size_t>> byTime_;
  // For each place k in byTime_: the last point whose time is after the
  // k-1 earliest waypoints and not after the others (-1: none yet).
  std::vector<long> lastPointBefore_;
  std::vector<Nearest> nearest_;  // per waypoint
  bool pointsHaveTimes_ = false;
  std::size_t taken_ = 0;
};
