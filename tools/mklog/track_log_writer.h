#pragma once
// A track's points as log records, written as they come, so that a track of
// any length takes little memory: each point a $GPRMC and a $GPGGA of its
// second (see MakeTrackLog), the notes after the points they follow.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mklog/mklog_track.h"
#include "mklog/note_places.h"

// What the writer did, for the summary: where each point's speed and course
// came from, and what it could not take as the source gave it.
struct TrackLogCounts {
  long fixes = 0;
  long notes = 0;
  long speedsFromTrack = 0;
  long speedsFromWay = 0;  // from the way between the point and the one beside it
  long coursesFromTrack = 0;
  long coursesFromWay = 0;
  long tooFast = 0;    // a way faster than a log holds: no speed or course
  long backwards = 0;  // points earlier than the point before them, kept in the track's order
};

class TrackLogWriter {
 public:
  using RecordSink = std::function<void(const std::string& record)>;

  TrackLogWriter(RecordSink sink, std::vector<PlacedNote> notes);

  // The next point of the track. The first is held until the second comes:
  // its speed and course come from the way to it.
  void Add(const TrackPoint& point);
  // Writes what is held, and the notes that are left.
  void Finish();

  const TrackLogCounts& counts() const { return counts_; }

 private:
  // Writes the point, its speed and course from the way from `from` to `to`
  // where the source gave none.
  void Write(TrackPoint point, const TrackPoint* from, const TrackPoint* to);

  RecordSink sink_;
  std::vector<PlacedNote> notes_;
  std::size_t nextNote_ = 0;
  std::size_t written_ = 0;
  std::optional<TrackPoint> first_;     // until the second point comes
  std::optional<TrackPoint> previous_;  // as the source gave it
  TrackLogCounts counts_;
};
