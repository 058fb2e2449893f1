#pragma once
#include <vector>

#include "world/coastline_groups.h"

// Data sets that cover the globe close their land areas with edges along the
// 180-degree meridian and along the south pole's parallel (some at -89.999).
// Those edges are no coastline. A step of more than half the globe in
// longitude goes the short way, across the meridian; drawn as it stands it
// would cross the whole map.
//
// The pieces a line of a data set is written as, in its order: broken at each
// frame edge (the edge itself left out) and, where a step crosses the
// 180-degree meridian, ended there and begun again at the other edge of the
// map, both at the latitude where the short way meets it. A closed ring
// begins right after its first break, so that it falls into as many pieces
// as it has breaks. A piece of one point is kept where a frame edge follows
// it (at the start of a line, or between two edges) and where the line is
// that one point; the point a line ends on after its last edge is left out.
std::vector<std::vector<LonLat>> SplitAtFrameAndMeridian(std::vector<LonLat> points);
