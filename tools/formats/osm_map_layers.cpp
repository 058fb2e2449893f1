#include "formats/osm_map_layers.h"

namespace formats {

namespace {

// Tags that GDAL's OpenStreetMap driver keeps in fields of their own are
// compared there; the rest are in other_tags, as "key"=>"value" pairs.
const char kWater[] =
    "natural = 'water' OR landuse IN ('reservoir', 'basin') OR other_tags LIKE '%\"waterway\"=>\"riverbank\"%'";
const char kLines[] =
    "other_tags LIKE '%\"natural\"=>\"coastline\"%'"
    " OR waterway IN ('river', 'canal')"
    " OR highway IN ('motorway', 'motorway_link', 'trunk', 'trunk_link', 'primary', 'primary_link')"
    " OR railway IN ('rail', 'light_rail', 'narrow_gauge')"
    " OR (other_tags LIKE '%\"boundary\"=>\"administrative\"%'"
    " AND (other_tags LIKE '%\"admin_level\"=>\"2\"%' OR other_tags LIKE '%\"admin_level\"=>\"4\"%'))";
const char kBorders[] = "boundary = 'administrative' AND admin_level IN ('2', '4')";

}  // namespace

MapLayers OsmMapLayers() {
  MapLayers layers;
  layers.areas = {{"multipolygons", kWater}};
  // A lake's shore is drawn as the coast is; a border drawn from the
  // relation that bounds a country, and from ways that carry its tags alone.
  layers.lines = {{"lines", kLines}, {"multipolygons", kWater}, {"multipolygons", kBorders}};
  return layers;
}

}  // namespace formats
