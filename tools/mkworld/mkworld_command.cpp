// mkworld IN OUT.DAT [--simplify DEGREES]: coastlines (lines, and the rings of
// polygons such as land areas) from any vector format GDAL reads, written as
// the program's coastline file.
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/vector_dataset.h"
#include "mkworld/mkworld_lines.h"
#include "tool_arguments.h"
#include "tool_commands.h"
#include "tool_output.h"
#include "world/coastline_groups.h"

namespace {

const char kUsage[] =
    "mkworld IN OUT.DAT [--simplify DEGREES]  (GeoJSON, TopoJSON, Shapefile, GeoPackage ...; OUT \"-\": standard output)";
constexpr char kCommand[] = "mkworld";

int Fail(const std::string& text) { return tool_arguments::Failure(kCommand, text); }

// The command line: the vector data, the coastline file and the thinning.
struct MkworldOptions {
  std::string input;
  std::string output;
  double tolerance = 0.0;  // degrees; 0 keeps every point
};

bool ParseMkworldOptions(int argc, char** argv, MkworldOptions& options, std::string& error) {
  tool_arguments::ArgumentReader arguments(argc, argv);
  std::vector<std::string> names;
  while (arguments.Next()) {
    if (arguments.Is("--simplify")) {
      if (auto value = arguments.Value()) {
        char* end = nullptr;
        options.tolerance = std::strtod(value->c_str(), &end);
        if (value->empty() || *end != '\0' || !(options.tolerance >= 0.0) || !std::isfinite(options.tolerance)) {
          arguments.Fail("--simplify needs a tolerance in degrees, not '" + *value + "'");
        }
      }
    } else if (arguments.IsOperand() && names.size() < 2) {
      names.push_back(arguments.Current());
    } else {
      arguments.Unknown();
    }
  }
  if (!arguments.failed() && names.size() != 2) arguments.Fail("needs the vector data to read and the coastline file to write");
  if (!arguments.Finish(error)) return false;
  options.input = names[0];
  options.output = names[1];
  return true;
}

// Coordinates in degrees lie within +-180 and +-90. A data set written with
// rounding errors may pass the edge by a hair, which is the edge; anything
// further is not in degrees at all (metres of a projection whose coordinate
// system the file does not name), and drawn as it stands every such point
// would pile up at a corner of the world.
constexpr double kEdgeTolerance = 1e-6;  // degrees

class CoordinateRange {
 public:
  // The point brought onto the edge it passes by a hair; false when it lies
  // beyond, which is counted.
  bool Take(LonLat& point) {
    if (std::fabs(point.lon) <= 180.0 + kEdgeTolerance && std::fabs(point.lat) <= 90.0 + kEdgeTolerance) {
      point.lon = std::clamp(point.lon, -180.0, 180.0);
      point.lat = std::clamp(point.lat, -90.0, 90.0);
      return true;
    }
    if (outside_++ == 0) first_ = point;
    return false;
  }

  long outside() const { return outside_; }

  // What the user should do, naming the first point outside.
  std::string Advice(const std::string& input) const {
    char where[96];
    std::snprintf(where, sizeof where, "%.10g, %.10g", first_.lon, first_.lat);
    return input + ": " + tool_arguments::Counted(outside_, "point") + (outside_ == 1 ? " lies" : " lie") + " outside longitude -180 to 180 and latitude -90 to 90 (the first at " + where +
           "), so the data are not in degrees: name their coordinate system (a .prj beside a shapefile, a \"crs\" in "
           "GeoJSON) or reproject them, for example: ogr2ogr -t_srs EPSG:4326 lonlat.geojson " + input;
  }

 private:
  long outside_ = 0;
  LonLat first_{0, 0};
};

class CoastlineCollector {
 public:
  CoastlineCollector(WorldFileWriter& writer, CoordinateRange& range) : writer_(writer), range_(range) {}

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
    std::vector<LonLat> points;
    points.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
      int at = reversed ? count - 1 - i : i;
      LonLat point{curve.getX(at), curve.getY(at)};
      if (range_.Take(point)) points.push_back(point);
    }
    // A line with points beyond the ranges refuses the whole data set, later.
    if (range_.outside() > 0) return;
    for (const std::vector<LonLat>& piece : SplitAtFrameAndMeridian(std::move(points))) writer_.AddLine(piece);
  }

  WorldFileWriter& writer_;
  CoordinateRange& range_;
  long skippedGeometries_ = 0;
};

int RunMkworldCommand(int argc, char** argv) {
  MkworldOptions options;
  std::string error;
  if (!ParseMkworldOptions(argc, argv, options, error)) return tool_arguments::UsageError(kCommand, kUsage, error);
  const std::vector<std::string> paths{options.input, options.output};
  const double tolerance = options.tolerance;

  formats::VectorDataset dataset = formats::OpenVectorDataset(paths[0]);
  if (!tool_arguments::CheckInput(paths[0], error)) return Fail(error);
  if (!dataset) return Fail("cannot read " + paths[0] + " as vector data");

  OGRSpatialReference lonLat;
  lonLat.importFromEPSG(4326);
  lonLat.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  WorldFileWriter writer;
  CoordinateRange range;
  CoastlineCollector collector(writer, range);
  for (OGRLayer* layer : dataset->GetLayers()) {
    // Projected data is brought to degrees; geographic data is taken as it is.
    std::unique_ptr<OGRCoordinateTransformation> toLonLat;
    const OGRSpatialReference* layerReference = layer->GetSpatialRef();
    if (layerReference != nullptr && !layerReference->IsGeographic()) {
      toLonLat.reset(OGRCreateCoordinateTransformation(layerReference, &lonLat));
      if (!toLonLat) return Fail("cannot bring layer " + std::string(layer->GetName()) + " to longitude and latitude");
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
  if (range.outside() > 0) return Fail(range.Advice(paths[0]));
  if (writer.groups() == 0) return Fail(paths[0] + " holds no lines or polygons");

  if (!WriteToolOutput(kCommand, paths[1].c_str(), writer.bytes())) return tool_arguments::kFailed;
  // Beside a coastline file written to standard output, the summary goes to standard error.
  std::fprintf(paths[1] == "-" ? stderr : stdout,
               "mkworld: %s, %s written to %s; %s dropped (repeats after rounding to the file's units)\n",
               tool_arguments::Counted(writer.groups(), "group").c_str(), tool_arguments::Counted(writer.points(), "point").c_str(),
               tool_arguments::OutputName(paths[1]).c_str(),
               tool_arguments::Counted(writer.repeatsDropped(), "point").c_str());
  return tool_arguments::kSucceeded;
}

// One line for each operand and option, in --help.
const char kArguments[] =
    "  IN         lines and polygons in any vector format GDAL reads, in degrees or a named projection\n"
    "  OUT.DAT    the coastline file to write (WORLD.DAT; \"-\": standard output)\n"
    "  --simplify DEGREES\n"
    "             thin each line to this tolerance in degrees (0, the default, keeps every point)\n";

const ToolCommandRegistration kMkworld{"mkworld", kUsage, RunMkworldCommand, kArguments};

}  // namespace
