#pragma once
// KML read as it streams by, so that a track of any length takes little
// memory: the vertices of its lines, the points of its tracks (gx:Track,
// each <when> paired with its <gx:coord>, as phones write them) and its
// point placemarks as waypoints.
#include <string>

#include "mklog/track_visitor.h"

// False with one line telling why when the file is no KML that can be read.
bool ReadKmlTrack(const std::string& path, const std::string& name, const TrackVisitor& visit, std::string& error);
