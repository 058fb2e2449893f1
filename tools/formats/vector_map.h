#pragma once
#include <string>
#include <utility>
#include <vector>

#include "formats/georeferenced_picture.h"

namespace formats {

// Which features of a layer to draw: the layer's name, and an SQL WHERE
// clause as ogr2ogr's -where takes it ("" for every feature).
struct LayerChoice {
  std::string layer;
  std::string where;
};

// "roads WHERE highway = 'primary'" gives the layer "roads" and the clause
// "highway = 'primary'" (the word WHERE in any case); "roads" alone the
// whole layer.
LayerChoice ParseLayerChoice(const std::string& text);

// What a map draws of its data: polygons filled; geometries drawn in black
// as lines (a polygon by its outline); points marked.
struct MapLayers {
  std::vector<LayerChoice> areas;
  std::vector<LayerChoice> lines;
  std::vector<LayerChoice> marks;
  bool empty() const { return areas.empty() && lines.empty() && marks.empty(); }
};

struct VectorMapRequest {
  // The map's edges and its size: the rendering is the map's picture.
  LatLonBounds bounds;
  int width = 0;   // pixels
  int height = 0;  // pixel rows
  // No areas and no lines chosen: every layer drawn by its geometry
  // (polygons filled and outlined, lines drawn), or for OpenStreetMap data
  // OsmMapLayers; marks are drawn over either.
  MapLayers layers;
  // Places marked as the points of marks are, in degrees (longitude,
  // latitude): those of the place databases.
  std::vector<std::pair<double, double>> places;
  // Lightness from 0 (black) to 255 (white): the filled areas come out as a
  // light dither on white paper unless the user asks for others.
  int areaGrey = 176;
  int paperGrey = 255;
};

// Whether GDAL reads the file as vector data (and not as a raster picture).
bool IsVectorData(const std::string& path);

// Vector data rendered through GDAL's rasterisation into a north-up
// latitude/longitude GeoTIFF kept in GDAL's memory, ready for the map
// maker's picture reader; the file goes with the object.
class VectorMap {
 public:
  VectorMap() = default;
  ~VectorMap();
  VectorMap(const VectorMap&) = delete;
  VectorMap& operator=(const VectorMap&) = delete;

  // False with one line telling why (no such layer, a WHERE that GDAL
  // refuses, data it cannot read).
  bool Render(const std::string& input, const VectorMapRequest& request, std::string& error);
  // The rendered picture's name in GDAL's memory file system.
  const std::string& path() const { return path_; }
  // What was drawn, for the user: "areas: land; lines: countries".
  const std::string& drawn() const { return drawn_; }

 private:
  std::string path_;
  std::string drawn_;
};

}  // namespace formats
