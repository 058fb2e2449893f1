#pragma once
// What a reader of a track hands on as it reads: each point in the track's
// order, each waypoint, and each place that has no position. A reader may be
// asked to leave the points or the waypoints unread when a pass needs only
// the other.
#include <functional>

#include "mklog/mklog_track.h"

struct TrackVisitor {
  std::function<void(const TrackPoint&)> point;        // empty: the points are not wanted
  std::function<void(const TrackWaypoint&)> waypoint;  // empty: the waypoints are not wanted
  std::function<void()> withoutPosition;               // a point or line vertex with no usable position
};

