#pragma once
#include "formats/vector_map.h"

namespace formats {

// What a map of OpenStreetMap data (GDAL's layers of an .osm or .osm.pbf
// file) shows unless the user chooses: coastline and water, motorways and
// main roads, railways, and the borders of countries and their states.
MapLayers OsmMapLayers();

}  // namespace formats
