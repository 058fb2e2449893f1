#pragma once
// A track read through OGR as its features stream by: a GPX's track points
// (else its route points) and its waypoints, a CSV's rows, or the lines and
// points of other vector data OGR reads (lines' vertices as points, points
// as waypoints). Everything is brought to longitude and latitude in degrees.
#include <string>

#include "mklog/track_visitor.h"

// `csv`: read as a CSV with a header line, whatever its name. False with one
// line telling why when OGR cannot read it.
bool ReadOgrTrack(const std::string& path, const std::string& name, bool csv, const TrackVisitor& visit,
                  std::string& error);
