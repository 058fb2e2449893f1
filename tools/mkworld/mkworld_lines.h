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
// as it has breaks; where that break is a crossing, the ring's first piece
// begins and its last ends on the meridian. Only a line that is one point
// gives a piece of one point: a point left alone by frame edges (a line
// starting or ending on one, a point between two) is no coastline and would
// be drawn as a dot on the map's edge.
std::vector<std::vector<LonLat>> SplitAtFrameAndMeridian(std::vector<LonLat> points);
