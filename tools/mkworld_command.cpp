// mkworld IN OUT.DAT [--simplify DEGREES]: coastlines (lines, and the rings of
// polygons such as land areas) from any vector format GDAL reads, written as
// the program's coastline file.
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/vector_dataset.h"
#include "host/output_file.h"
#include "mkworld_groups.h"
#include "tool_commands.h"

namespace {

const char kUsage[] = "mkworld IN OUT.DAT [--simplify DEGREES]  (GeoJSON, TopoJSON, Shapefile, GeoPackage ...)";

void Fail(const std::string& text) { std::fprintf(stderr, "terrix-tool mkworld: %s\n", text.c_str()); }

// Data sets that cover the globe close their land areas with edges along the
// 180-degree meridian and along the south pole's parallel (some at -89.999).
// Those edges are no coastline: a line is broken there instead of drawn.
constexpr double kMeridianTolerance = 1e-6;  // degrees
constexpr double kPoleTolerance = 0.01;      // degrees
bool IsFrameEdge(const LonLat& a, const LonLat& b) {
  bool alongAntimeridian = std::fabs(a.lon) >= 180.0 - kMeridianTolerance &&
                           std::fabs(b.lon) >= 180.0 - kMeridianTolerance && (a.lon > 0) == (b.lon > 0);
  bool alongSouthPole = a.lat <= -90.0 + kPoleTolerance && b.lat <= -90.0 + kPoleTolerance;
  return alongAntimeridian || alongSouthPole;
}

// A step of more than half the globe in longitude goes the short way, across
// the 180-degree meridian; drawn as it stands it would cross the whole map.
bool CrossesAntimeridian(const LonLat& a, const LonLat& b) { return std::fabs(b.lon - a.lon) > 180.0; }

// Where the short way from a to b meets the meridian: the latitude there.
double LatitudeAtAntimeridian(const LonLat& a, const LonLat& b) {
  double toMeridian = a.lon > 0 ? 180.0 - a.lon : a.lon + 180.0;
  double span = 360.0 - std::fabs(b.lon - a.lon);
  return span > 0 ? a.lat + (b.lat - a.lat) * toMeridian / span : a.lat;
}

class CoastlineCollector {
 public:
  explicit CoastlineCollector(WorldFileWriter& writer) : writer_(writer) {}

  void Add(const OGRGeometry* geometry) {
    if (geometry == nullptr || geometry->IsEmpty()) return;
    if (geometry->hasCurveGeometry()) {
      std::unique_ptr<OGRGeometry> linear(geometry->getLinearGeometry());
      Add(linear.get());
      return;
    }
    switch (wkbFlatten(geometry->getGeometryType())) {
      case wkbLineString:
      case wkbLinearRing:
        AddLine(*geometry->toSimpleCurve(), false);
        break;
      case wkbPolygon: {
        // Rings run one way whatever the format stored (shapefiles keep outer
        // rings clockwise, GeoJSON counterclockwise): outer rings
        // counterclockwise, holes clockwise, so equal data gives equal files.
        const OGRPolygon* polygon = geometry->toPolygon();
        bool outer = true;
        for (const OGRLinearRing* ring : *polygon) {
          AddLine(*ring, outer ? ring->isClockwise() != 0 : ring->isClockwise() == 0);
          outer = false;
        }
        break;
      }
      case wkbMultiLineString:
      case wkbMultiPolygon:
      case wkbGeometryCollection:
        for (const OGRGeometry* part : *geometry->toGeometryCollection()) Add(part);
        break;
      default:
        ++skippedGeometries_;  // points carry no line
        break;
    }
  }

  long skippedGeometries() const { return skippedGeometries_; }

 private:
  void AddLine(const OGRSimpleCurve& curve, bool reversed) {
    const int count = curve.getNumPoints();
    std::vector<LonLat> points(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
      int at = reversed ? count - 1 - i : i;
      points[std::size_t(i)] = LonLat{curve.getX(at), curve.getY(at)};
    }
    StartRingAtABreak(points);
    std::vector<LonLat> piece;
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (!piece.empty() && IsFrameEdge(piece.back(), points[i])) {
        writer_.AddLine(piece);
        piece.clear();
      } else if (!piece.empty() && CrossesAntimeridian(piece.back(), points[i])) {
        // The line goes on at the other edge of the map.
        const LonLat from = piece.back();  // a copy: the piece grows below
        double latitude = LatitudeAtAntimeridian(from, points[i]);
        piece.push_back(LonLat{from.lon > 0 ? 180.0 : -180.0, latitude});
        writer_.AddLine(piece);
        piece.assign(1, LonLat{from.lon > 0 ? -180.0 : 180.0, latitude});
      }
      piece.push_back(points[i]);
    }
    // A piece of one point left by a frame edge is only the edge's end.
    if (piece.size() > 1 || (piece.size() == 1 && points.size() == 1)) writer_.AddLine(piece);
  }

  // A closed ring that is broken somewhere begins right after its first
  // break, so that it falls into as many pieces as it has breaks.
  static void StartRingAtABreak(std::vector<LonLat>& points) {
    const std::size_t count = points.size();
    if (count < 3 || points.front().lon != points.back().lon || points.front().lat != points.back().lat) return;
    for (std::size_t i = 1; i < count; ++i) {
      if (IsFrameEdge(points[i - 1], points[i]) || CrossesAntimeridian(points[i - 1], points[i])) {
        std::vector<LonLat> rotated(points.begin() + std::ptrdiff_t(i), points.end());
        rotated.insert(rotated.end(), points.begin() + 1, points.begin() + std::ptrdiff_t(i));
        points = std::move(rotated);
        return;
      }
    }
  }

  WorldFileWriter& writer_;
  long skippedGeometries_ = 0;
};

int RunMkworldCommand(int argc, char** argv) {
  std::vector<std::string> paths;
  double tolerance = 0.0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--simplify") == 0 && i + 1 < argc) {
      char* end = nullptr;
      tolerance = std::strtod(argv[++i], &end);
      if (end == argv[i] || *end != '\0' || !(tolerance >= 0.0) || !std::isfinite(tolerance)) {
        Fail(std::string("--simplify needs a tolerance in degrees, not '") + argv[i] + "'");
        return 2;
      }
    } else if (argv[i][0] == '-' && argv[i][1] == '-') {
      Fail(std::string("unknown option ") + argv[i] + "\nusage: terrix-tool " + kUsage);
      return 2;
    } else {
      paths.push_back(argv[i]);
    }
  }
  if (paths.size() != 2) {
    std::fprintf(stderr, "usage: terrix-tool %s\n", kUsage);
    return 2;
  }

  formats::VectorDataset dataset = formats::OpenVectorDataset(paths[0]);
  if (!dataset) {
    Fail("cannot read " + paths[0] + " as vector data");
    return 1;
  }

  OGRSpatialReference lonLat;
  lonLat.importFromEPSG(4326);
  lonLat.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  WorldFileWriter writer;
  CoastlineCollector collector(writer);
  for (OGRLayer* layer : dataset->GetLayers()) {
    // Projected data is brought to degrees; geographic data is taken as it is.
    std::unique_ptr<OGRCoordinateTransformation> toLonLat;
    const OGRSpatialReference* layerReference = layer->GetSpatialRef();
    if (layerReference != nullptr && !layerReference->IsGeographic()) {
      toLonLat.reset(OGRCreateCoordinateTransformation(layerReference, &lonLat));
      if (!toLonLat) {
        Fail("cannot bring layer " + std::string(layer->GetName()) + " to longitude and latitude");
        return 1;
      }
    }
    for (auto& feature : *layer) {
      const OGRGeometry* geometry = feature->GetGeometryRef();
      if (geometry == nullptr) continue;
      std::unique_ptr<OGRGeometry> changed;
      if (toLonLat) {
        changed.reset(geometry->clone());
        if (changed->transform(toLonLat.get()) != OGRERR_NONE) continue;
        geometry = changed.get();
      }
      if (tolerance > 0.0) {
        std::unique_ptr<OGRGeometry> simplified(geometry->SimplifyPreserveTopology(tolerance));
        if (simplified) changed = std::move(simplified);
        if (changed) geometry = changed.get();
      }
      collector.Add(geometry);
    }
  }
  if (writer.groups() == 0) {
    Fail(paths[0] + " holds no lines or polygons");
    return 1;
  }

  std::string error;
  if (!host::WriteOutputFile(paths[1], writer.bytes(), error)) {
    Fail(error);
    return 1;
  }
  std::printf("mkworld: %ld groups, %ld points written to %s\n", writer.groups(), writer.points(), paths[1].c_str());
  return 0;
}

const ToolCommandRegistration kMkworld{"mkworld", kUsage, RunMkworldCommand};

}  // namespace
