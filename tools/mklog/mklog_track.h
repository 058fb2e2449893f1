#pragma once
// A track from another program (its points in order, its waypoints) as a log
// file TERRIX replays: each point a fix of a receiver, each waypoint a note
// after the fix before it.
#include <optional>
#include <string>
#include <vector>

#include "log_records.h"

// A point of the track is the fix a receiver would have reported there: its
// altitude is the elevation, and what the source does not give stays empty.
// A point with a position is a fix unless the source says it is none.
using TrackPoint = ReceiverFix;

struct TrackWaypoint {
  std::optional<UtcTime> time;
  double latitude = 0;
  double longitude = 0;
  std::string name;  // PC characters
};

struct TrackLog {
  std::string text;  // the log's records, CR LF after each
  long fixes = 0;
  long notes = 0;
};

// The minutes of a coordinate get 4 decimals (about 0.2 m), as receivers of
// today send them and beyond what the program's single-precision degrees keep.
inline constexpr int kTrackMinuteDecimals = 4;

// A point with a time becomes a $GPRMC and a $GPGGA of that second (the
// altitude in the $GPGGA); one without a time only a $GPGGA when it has an
// elevation, else a $GPRMC, so that log2gpx reads one point back for each.
// A point without speed or course takes them from the way between it and the
// point before it (the first point: after it), when both have times. A
// waypoint's note follows the last point not later than the waypoint, or,
// without times, the point nearest to it; never before the first point.
// (TrackLogWriter does the same for a track that streams by.)
TrackLog MakeTrackLog(std::vector<TrackPoint> points, const std::vector<TrackWaypoint>& waypoints);

// A moment as seconds since 1970, its thousandths included.
inline double TrackSeconds(const UtcTime& time) {
  return double(time.seconds) + time.milliseconds.value_or(0) / 1000.0;
}

// Great-circle distance (kilometres) and initial bearing (degrees from north,
// 0 to 360) in double precision. The program's own DISTBEAR works in single
// precision and takes points closer than about 90 m as one, which the seconds
// of a walk always are.
double TrackDistance(double lat1, double lon1, double lat2, double lon2);
double TrackBearing(double lat1, double lon1, double lat2, double lon2);
