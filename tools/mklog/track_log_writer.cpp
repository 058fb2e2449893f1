/*
 * Passes each track point to the sink as log sentences and fills in a missing speed or course from
 * the way between two neighbouring points. Add holds back only the first point, which has no way
 * behind it; each later one uses the way from previous_. Finish must be called last, or a lone
 * point and the remaining notes are never written.
 */
#include "mklog/track_log_writer.h"

#include <cmath>

#include "log_records.h"
#include "mklog/track_values.h"

namespace {

constexpr double kKilometresPerNauticalMile = 1.852;

}  // namespace

TrackLogWriter::TrackLogWriter(RecordSink sink, std::vector<PlacedNote> notes)
    : sink_(std::move(sink)), notes_(std::move(notes)) {}

void TrackLogWriter::Add(const TrackPoint& point) {
  if (previous_ && previous_->time && point.time && TrackSeconds(*point.time) < TrackSeconds(*previous_->time)) {
    ++counts_.backwards;
  }
  if (!previous_) {
    first_ = point;
  } else {
    if (first_) {
      Write(*first_, &*first_, &point);
      first_.reset();
    }
    Write(point, &*previous_, &point);
  }
  previous_ = point;
}

void TrackLogWriter::Finish() {
  if (first_) Write(*first_, nullptr, nullptr);
  first_.reset();
  for (; nextNote_ < notes_.size(); ++nextNote_) {
    sink_(notes_[nextNote_].record);
    ++counts_.notes;
  }
}

void TrackLogWriter::Write(TrackPoint point, const TrackPoint* from, const TrackPoint* to) {
  if (point.knots) ++counts_.speedsFromTrack;
  if (point.course) ++counts_.coursesFromTrack;
  // Speed and course over the way, when both ends have times that follow
  // each other; standing still has no course.
  if ((!point.knots || !point.course) && from != nullptr && from->time && to->time &&
      TrackSeconds(*to->time) - TrackSeconds(*from->time) > 0) {
    // The difference is above zero here, so the division below holds. For example, 0.1852 km in 10
    // seconds is 0.1 nautical miles in 1/360 hour, 36 knots.
    const double seconds = TrackSeconds(*to->time) - TrackSeconds(*from->time);
    const double kilometres = TrackDistance(from->latitude, from->longitude, to->latitude, to->longitude);
    const double knots = kilometres / kKilometresPerNauticalMile / (seconds / 3600.0);
    const bool speedWanted = !point.knots;
    const bool courseWanted = !point.course && kilometres > 0;
    if (knots > kFastestKnots) {
      // A jump no receiver could make (from pole to pole in a second): its
      // speed and course are no one's.
      ++counts_.tooFast;
    } else {
      if (speedWanted) {
        point.knots = knots;
        ++counts_.speedsFromWay;
      }
      if (courseWanted) {
        point.course = TrackBearing(from->latitude, from->longitude, to->latitude, to->longitude);
        ++counts_.coursesFromWay;
      }
    }
  }
  point.minuteDecimals = kTrackMinuteDecimals;
  // At least one sentence comes out for each point: both with a time, only the GGA with an
  // altitude but no time, only the RMC with neither.
  if (point.time || !point.altitude) sink_(RmcSentence(point));
  if (point.time || point.altitude) sink_(GgaSentence(point));
  ++counts_.fixes;
  // The notes must be sorted by `after`, because the loop stops at the first one not yet due.
  // written_ still holds this point's index from 0, so a note with `after` 0 follows the first
  // point.
  for (; nextNote_ < notes_.size() && notes_[nextNote_].after <= written_; ++nextNote_) {
    sink_(notes_[nextNote_].record);
    ++counts_.notes;
  }
  ++written_;
}
