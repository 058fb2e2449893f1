#pragma once
// The values a receiver can send, and so a log may hold: a track point from
// another program with a speed, course or altitude beyond them is dropped,
// never written as text no receiver sends.
#include "mklog/mklog_track.h"

// The greatest speed the program reads: its tenths of a knot are a 16-bit
// number.
inline constexpr double kFastestKnots = 3276.7;


// Whether the point's speed (0 to kFastestKnots), course (0 to 360 degrees)
// and altitude (what the display shows in feet: -3000 to 30000 metres) are
// values a receiver sends, where the point has them.
bool HasReceiverValues(const TrackPoint& point);
