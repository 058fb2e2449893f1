#include "mklog/note_places.h"

#include <algorithm>
#include <limits>

#include "log_records.h"

NotePlacer::NotePlacer(std::vector<TrackWaypoint> waypoints) : waypoints_(std::move(waypoints)) {
  for (std::size_t i = 0; i < waypoints_.size(); ++i) {
    if (waypoints_[i].time) byTime_.emplace_back(TrackSeconds(*waypoints_[i].time), i);
  }
  std::stable_sort(byTime_.begin(), byTime_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  lastPointBefore_.assign(byTime_.size(), -1);
  nearest_.assign(waypoints_.size(), Nearest{std::numeric_limits<double>::infinity(), 0});
}

void NotePlacer::Take(const TrackPoint& point) {
  const std::size_t index = taken_++;
  if (point.time) {
    pointsHaveTimes_ = true;
    // The point is not later than every waypoint from the first one at or
    // after its time on: it is their latest such point so far.
    const double at = TrackSeconds(*point.time);
    const auto first = std::lower_bound(byTime_.begin(), byTime_.end(), at,
                                        [](const auto& entry, double seconds) { return entry.first < seconds; });
    if (first != byTime_.end()) lastPointBefore_[std::size_t(first - byTime_.begin())] = long(index);
  }
  for (std::size_t i = 0; i < waypoints_.size(); ++i) {
    // A timed waypoint needs the nearest point only while no point has a time.
    if (waypoints_[i].time && pointsHaveTimes_) continue;
    const double km = TrackDistance(point.latitude, point.longitude, waypoints_[i].latitude, waypoints_[i].longitude);
    if (km < nearest_[i].kilometres) nearest_[i] = Nearest{km, index};
  }
}

std::vector<PlacedNote> NotePlacer::Notes() const {
  std::vector<std::size_t> place(waypoints_.size());
  for (std::size_t i = 0; i < waypoints_.size(); ++i) place[i] = nearest_[i].point;
  if (pointsHaveTimes_) {
    long latest = 0;  // a note never stands before the first point
    for (std::size_t k = 0; k < byTime_.size(); ++k) {
      latest = std::max(latest, lastPointBefore_[k]);
      place[byTime_[k].second] = std::size_t(latest);
    }
  }
  std::vector<PlacedNote> notes;
  if (taken_ == 0) return notes;
  for (std::size_t i = 0; i < waypoints_.size(); ++i) {
    std::string record = NoteRecord(waypoints_[i].name);
    if (!record.empty()) notes.push_back(PlacedNote{place[i], std::move(record)});
  }
  std::stable_sort(notes.begin(), notes.end(), [](const PlacedNote& a, const PlacedNote& b) { return a.after < b.after; });
  return notes;
}
