/*
 * Draws vector data as a one-band byte GeoTIFF, in degrees, inside GDAL's in-memory file system.
 * Render settles which layers to draw, makes the map and fills it with the paper's grey, then has
 * one Renderer burn areas, lines, marks and places in that order, each over the last. Renderer
 * filters a layer, brings its geometries to longitude and latitude, sorts them by role and
 * rasterises them in batches. The picture is complete only once Render has returned true, and its
 * file goes when the VectorMap does.
 */
#include "formats/vector_map.h"

#include <gdal_alg.h>
#include <gdal_priv.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#include <cpl_vsi.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>

#include "formats/gdal_setup.h"
#include "formats/osm_map_layers.h"
#include "formats/vector_dataset.h"

namespace formats {

namespace {

// Geometries handed to GDAL's rasterisation at a time: few calls, and a
// large extract never held whole.
constexpr std::size_t kBatch = 4096;
// A marked point: a filled box of 7 columns by 3 rows, about square on the
// screen's tall pixels.
constexpr double kMarkHalfWidth = 3.5;   // pixels
constexpr double kMarkHalfHeight = 1.5;  // pixel rows

enum class Role { kArea, kLine, kMark };

using Geometry = std::unique_ptr<OGRGeometry>;

std::string Trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  std::size_t last = text.find_last_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// Expects a type already passed through wkbFlatten: the variants with Z or M values have codes of
// their own and would match nothing here.
bool IsPolygonal(OGRwkbGeometryType type) {
  return type == wkbPolygon || type == wkbMultiPolygon || type == wkbCurvePolygon || type == wkbMultiSurface ||
         type == wkbTriangle || type == wkbTIN || type == wkbPolyhedralSurface;
}

bool IsLinear(OGRwkbGeometryType type) {
  return type == wkbLineString || type == wkbMultiLineString || type == wkbCircularString ||
         type == wkbCompoundCurve || type == wkbMultiCurve;
}

// Burns geometries into a map it does not own; the map and the request must outlive it. Burn and
// MarkPlaces both leave batch_ empty, even when rasterising fails, so no geometry is ever burnt
// with the grey of a later call.
class Renderer {
 public:
  Renderer(GDALDataset& map, const VectorMapRequest& request) : map_(map), request_(request) {
    target_.importFromEPSG(4326);
    // EPSG:4326 puts latitude first, and GDAL 3 follows that unless told otherwise. Here x must be
    // longitude, or transformed layers would land with their axes swapped.
    target_.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  }

  bool Burn(GDALDataset& data, const LayerChoice& choice, Role role, double value, std::string& error) {
    OGRLayer* layer = data.GetLayerByName(choice.layer.c_str());
    if (layer == nullptr) {
      std::string names;
      for (OGRLayer* each : data.GetLayers()) names += (names.empty() ? "" : ", ") + std::string(each->GetName());
      error = "has no layer \"" + choice.layer + "\" (its layers: " + (names.empty() ? "none" : names) + ")";
      return false;
    }
    if (!choice.where.empty() && layer->SetAttributeFilter(choice.where.c_str()) != OGRERR_NONE) {
      error = "cannot select \"" + choice.where + "\" in layer " + choice.layer + " (" +
              LastGdalError("GDAL refused the WHERE clause") + ")";
      return false;
    }
    std::unique_ptr<OGRCoordinateTransformation> transform;
    const OGRSpatialReference* source = layer->GetSpatialRef();
    // Any latitude/longitude is taken as it is: what another datum moves is
    // metres, far below a map pixel, and going through PROJ would only add
    // rounding to coordinates that are already the map's.
    bool inDegrees = source == nullptr || source->IsGeographic();
    if (!inDegrees) {
      transform.reset(OGRCreateCoordinateTransformation(source, &target_));
      if (!transform) {
        error = "cannot take layer " + choice.layer + " to latitude/longitude (" + LastGdalError("GDAL refused") + ")";
        return false;
      }
    }
    // Only what can touch the map; a margin of a pixel takes in lines along its edges.
    if (inDegrees) {
      // The filter rectangle is in the layer's own coordinates, so it is set only for layers in
      // degrees; a projected layer is read in full and what lies outside the map is clipped in
      // rasterising. 10 degrees over 1000 columns give a margin of 0.01 degrees.
      const LatLonBounds& b = request_.bounds;
      double marginX = (b.east - b.west) / request_.width, marginY = (b.north - b.south) / request_.height;
      layer->SetSpatialFilterRect(b.west - marginX, b.south - marginY, b.east + marginX, b.north + marginY);
    }
    layer->ResetReading();
    bool ok = true;
    for (auto& feature : *layer) {
      const OGRGeometry* geometry = feature->GetGeometryRef();
      if (geometry == nullptr) continue;
      Geometry copy(geometry->clone());
      if (transform && copy->transform(transform.get()) != OGRERR_NONE) continue;
      Take(std::move(copy), role);
      // Flush runs here only when the batch is full. If it fails, ok stays false, the loop ends,
      // and the return below skips the last Flush, so the first error is kept.
      if (batch_.size() >= kBatch && !(ok = Flush(value, error))) break;
    }
    // The filters belong to the dataset's layer, not to this call, and another choice may name the
    // same layer. A choice without a WHERE text sets no attribute filter, so it would otherwise
    // inherit the selection made here.
    layer->SetAttributeFilter(nullptr);
    layer->SetSpatialFilter(nullptr);
    return ok && Flush(value, error);
  }

  bool MarkPlaces(const std::vector<std::pair<double, double>>& places, std::string& error) {
    for (auto [lon, lat] : places) Mark(OGRPoint(lon, lat));
    return Flush(0, error);
  }

 private:
  // What of a geometry the role draws, into the batch.
  void Take(Geometry geometry, Role role) {
    OGRwkbGeometryType type = wkbFlatten(geometry->getGeometryType());
    if (type == wkbGeometryCollection) {
      auto* collection = geometry->toGeometryCollection();
      for (const OGRGeometry* part : *collection) Take(Geometry(part->clone()), role);
      return;
    }
    // A geometry the role does not draw, such as a line under kArea, is simply freed on return.
    // The force functions take over what they are given, hence release().
    switch (role) {
      case Role::kArea:
        if (IsPolygonal(type)) batch_.emplace_back(OGRGeometryFactory::forceTo(geometry.release(), wkbMultiPolygon));
        break;
      case Role::kLine:
        if (IsPolygonal(type)) {
          // A polygon's outline, as ogr2ogr -nlt MULTILINESTRING makes it.
          batch_.emplace_back(OGRGeometryFactory::forceToMultiLineString(
              OGRGeometryFactory::forceTo(geometry.release(), wkbMultiPolygon)));
        } else if (IsLinear(type)) {
          batch_.emplace_back(OGRGeometryFactory::forceTo(geometry.release(), wkbMultiLineString));
        }
        break;
      case Role::kMark:
        if (type == wkbPoint) {
          Mark(*geometry->toPoint());
        } else if (type == wkbMultiPoint) {
          for (const OGRPoint* point : *geometry->toMultiPoint()) Mark(*point);
        }
        break;
    }
  }

  void Mark(const OGRPoint& point) {
    const LatLonBounds& b = request_.bounds;
    // Turns the mark's size from pixels into degrees, so it looks the same at any scale: 10
    // degrees over 1000 columns give 3.5 * 0.01 = 0.035 degrees either side, 7 columns in all.
    double halfX = kMarkHalfWidth * (b.east - b.west) / request_.width;
    double halfY = kMarkHalfHeight * (b.north - b.south) / request_.height;
    auto ring = std::make_unique<OGRLinearRing>();
    ring->addPoint(point.getX() - halfX, point.getY() - halfY);
    ring->addPoint(point.getX() + halfX, point.getY() - halfY);
    ring->addPoint(point.getX() + halfX, point.getY() + halfY);
    ring->addPoint(point.getX() - halfX, point.getY() + halfY);
    ring->closeRings();
    auto box = std::make_unique<OGRPolygon>();
    box->addRingDirectly(ring.release());
    batch_.push_back(std::move(box));
  }

  bool Flush(double value, std::string& error) {
    if (batch_.empty()) return true;
    std::vector<OGRGeometryH> handles;
    for (const Geometry& geometry : batch_) {
      if (geometry) handles.push_back(OGRGeometry::ToHandle(geometry.get()));
    }
    std::vector<double> values(handles.size(), value);
    int band = 1;
    // With no transformer given, GDAL places the geometries by the map's own geotransform, so that
    // must be set before the first Flush and the geometries must be in degrees.
    CPLErr result = GDALRasterizeGeometries(GDALDataset::ToHandle(&map_), 1, &band, int(handles.size()),
                                            handles.data(), nullptr, nullptr, values.data(), nullptr, nullptr,
                                            nullptr);
    batch_.clear();
    if (result != CE_None) {
      error = "cannot be rendered (" + LastGdalError("GDAL's rasterisation failed") + ")";
      return false;
    }
    return true;
  }

  GDALDataset& map_;
  const VectorMapRequest& request_;
  OGRSpatialReference target_;
  std::vector<Geometry> batch_;
};

// Every layer by its geometry: polygons filled and outlined, lines drawn.
MapLayers AllLayersOf(GDALDataset& data) {
  MapLayers layers;
  for (OGRLayer* layer : data.GetLayers()) {
    OGRwkbGeometryType type = wkbFlatten(layer->GetGeomType());
    // A layer that declares no particular type may hold anything, so it goes into both lists and
    // Take picks out what each role draws. Point layers go into neither: they show only when
    // chosen as marks.
    if (!IsLinear(type) && type != wkbPoint && type != wkbMultiPoint) layers.areas.push_back({layer->GetName(), ""});
    if (type != wkbPoint && type != wkbMultiPoint) layers.lines.push_back({layer->GetName(), ""});
  }
  return layers;
}

std::string NamesOf(const std::vector<LayerChoice>& choices) {
  std::string names;
  for (const LayerChoice& choice : choices) {
    std::string name = choice.layer + (choice.where.empty() ? "" : " (selected)");
    if (names.find(name) == std::string::npos) names += (names.empty() ? "" : ", ") + name;
  }
  return names;
}

}  // namespace

LayerChoice ParseLayerChoice(const std::string& text) {
  // The keyword is sought in an upper-case copy, so any case will do; the copy has the same
  // length, so the position fits the original. In "roads where lanes > 2" it is 5, and the
  // condition starts at 5 + 7 = 12.
  std::string upper = text;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  std::size_t where = upper.find(" WHERE ");
  if (where == std::string::npos) return {Trimmed(text), ""};
  return {Trimmed(text.substr(0, where)), Trimmed(text.substr(where + 7))};
}

bool IsVectorData(const std::string& path) {
  SetUpGdal();
  GDALDatasetUniquePtr raster(
      GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  // A file that GDAL can read both ways counts as a picture if it has raster bands; one that opens
  // as raster without bands may still be vector data.
  if (raster && raster->GetRasterCount() > 0) return false;
  VectorDataset vector = OpenVectorDataset(path);
  return vector && vector->GetLayerCount() > 0;
}

VectorMap::~VectorMap() {
  if (!path_.empty()) VSIUnlink(path_.c_str());
}

bool VectorMap::Render(const std::string& input, const VectorMapRequest& request, std::string& error) {
  VectorDataset data = OpenVectorDataset(input);
  if (!data) {
    error = "not vector data that GDAL can read (" + LastGdalError("unknown format") + ")";
    return false;
  }
  bool osm = data->GetDriver() != nullptr && std::string(data->GetDriver()->GetDescription()) == "OSM";
  // Marks are an addition: the areas and lines drawn are the default ones
  // unless the user names some.
  MapLayers layers = request.layers;
  if (layers.areas.empty() && layers.lines.empty()) {
    MapLayers chosen = osm ? OsmMapLayers() : AllLayersOf(*data);
    layers.areas = chosen.areas;
    layers.lines = chosen.lines;
  }

  GDALDriver* tiff = GetGDALDriverManager()->GetDriverByName("GTiff");
  // The object's address keeps the name distinct among living VectorMaps. It is stored before the
  // file is made, so the destructor removes whatever Create leaves behind.
  path_ = "/vsimem/terrix-vector-map-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".tif";
  GDALDatasetUniquePtr map(tiff == nullptr ? nullptr
                                           : tiff->Create(path_.c_str(), request.width, request.height, 1, GDT_Byte,
                                                          nullptr));
  if (!map) {
    error = "cannot make a picture of " + std::to_string(request.width) + " by " + std::to_string(request.height) +
            " pixels (" + LastGdalError("GDAL refused") + ")";
    return false;
  }
  const LatLonBounds& b = request.bounds;
  double transform[6] = {b.west, (b.east - b.west) / request.width, 0, b.north, 0, -(b.north - b.south) / request.height};
  map->SetGeoTransform(transform);
  OGRSpatialReference degrees;
  degrees.importFromEPSG(4326);
  map->SetSpatialRef(&degrees);
  // A new GeoTIFF reads as 0, the very value lines and marks are burnt with, so without this fill
  // they could not be seen.
  map->GetRasterBand(1)->Fill(request.paperGrey);

  Renderer renderer(*map, request);
  // Areas first, so that the lines and marks lie over them.
  for (const LayerChoice& choice : layers.areas) {
    if (!renderer.Burn(*data, choice, Role::kArea, request.areaGrey, error)) return false;
  }
  for (const LayerChoice& choice : layers.lines) {
    if (!renderer.Burn(*data, choice, Role::kLine, 0, error)) return false;
  }
  for (const LayerChoice& choice : layers.marks) {
    if (!renderer.Burn(*data, choice, Role::kMark, 0, error)) return false;
  }
  if (!renderer.MarkPlaces(request.places, error)) return false;
  // Closing the dataset writes out what GDAL still holds in its cache, so a reader of path_ finds
  // the whole picture. The renderer refers to the map and must not be used after this.
  map.reset();
  drawn_.clear();
  // OpenStreetMap defaults give "areas: multipolygons (selected); lines: lines (selected),
  // multipolygons (selected)": NamesOf lists a layer chosen twice once.
  for (auto [what, choices] : {std::pair{"areas", &layers.areas}, {"lines", &layers.lines}, {"marks", &layers.marks}}) {
    if (!choices->empty()) drawn_ += (drawn_.empty() ? "" : "; ") + std::string(what) + ": " + NamesOf(*choices);
  }
  if (!request.places.empty()) {
    drawn_ += (drawn_.empty() ? "" : "; ") + std::to_string(request.places.size()) + " places marked";
  }
  return true;
}

}  // namespace formats
