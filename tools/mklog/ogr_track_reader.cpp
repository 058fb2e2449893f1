/*
 * Streams the features of a vector dataset to the visitor's callbacks as they are read, keeping
 * none of them. ReadOgrTrack opens the data and picks the layers; its `read` lambda brings each
 * geometry to longitude and latitude, and AddGeometry then unpacks it by type into points, line
 * vertices or waypoints. The Field helpers turn attributes into times and numbers, and give
 * nothing for a field that is missing, null or unreadable, so that a bad attribute leaves the
 * point itself in the track.
 */
#include "mklog/ogr_track_reader.h"

#include <gdal.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "formats/vector_dataset.h"
#include "geo/earth_position.h"
#include "host/charset/cp437.h"
#include "mklog/track_values.h"
#include "tool_arguments.h"
#include "util/text_routines.h"

namespace {

std::optional<UtcTime> FieldTime(OGRFeature& feature, int field) {
  if (field < 0 || !feature.IsFieldSetAndNotNull(field)) return std::nullopt;
  const OGRFieldType type = feature.GetFieldDefnRef(field)->GetType();
  if (type != OFTDateTime) {
    const std::string text = TrimBlanks(feature.GetFieldAsString(field));
    if (auto time = ParseUtcTime(text)) return time;
    // Loggers that write Unix time: seconds since 1970, or milliseconds.
    const auto number = tool_arguments::WholeNumber(text, 0, 99999999999999);
    if (!number) return std::nullopt;
    // Below 100000000000 the number is taken as seconds, from there on as milliseconds: 1700000000
    // is used as it is, 1700000000123 becomes second 1700000000 with 123 milliseconds.
    if (*number < 100000000000) return UtcTime{*number, std::nullopt};
    UtcTime time{*number / 1000, std::nullopt};
    // A whole second leaves the milliseconds unset instead of storing 0, as the date and time
    // branch below does too.
    if (*number % 1000 != 0) time.milliseconds = int(*number % 1000);
    return time;
  }
  int year, month, day, hour, minute, zone;
  float second;
  if (!feature.GetFieldAsDateTime(field, &year, &month, &day, &hour, &minute, &second, &zone)) return std::nullopt;
  const double whole = std::floor(second);
  const std::optional<std::int64_t> seconds = SecondsSince1970(year, month, day, hour, minute, int(whole));
  if (!seconds) return std::nullopt;
  UtcTime time;
  time.seconds = *seconds;
  const int thousandths = int(std::lround((second - whole) * 1000));
  // 12.25 gives second 12 and 250 thousandths. 59.9996 rounds to 1000, which is no millisecond
  // count, so the time stays at second 59 without a fraction.
  if (thousandths > 0 && thousandths < 1000) time.milliseconds = thousandths;
  // OGR's zone: 100 is UTC, each step from it a quarter of an hour; 0 and 1
  // (unknown, local) are taken as UTC, as GPS times are.
  if (zone > 1) time.seconds -= std::int64_t(zone - 100) * 15 * 60;
  return time;
}

std::optional<double> FieldNumber(OGRFeature& feature, int field) {
  if (field < 0 || !feature.IsFieldSetAndNotNull(field)) return std::nullopt;
  const std::string text = TrimBlanks(feature.GetFieldAsString(field));
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The empty text needs its own test: strtod stops at the terminator there and returns 0, which
  // would pass as a number. Text after the number, as in "12.5 m", makes the whole field count as
  // absent.
  if (text.empty() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The first field of the layer under one of these names (any letter case).
int FieldIndex(OGRFeatureDefn& definition, std::initializer_list<const char*> names) {
  // The order of the names decides, not the order of the layer's fields: with both "alt" and "ele"
  // present, "ele" wins because it is asked for first, even in a feature where it is null.
  for (const char* name : names) {
    const int index = definition.GetFieldIndex(name);
    if (index >= 0) return index;
  }
  // FieldTime and FieldNumber take this -1 as an absent field, so callers can pass the result on
  // unchecked.
  return -1;
}

// A point feature as a point of the track, with what its fields tell.
void AddPoint(const TrackVisitor& visit, const OGRGeometry& point, OGRFeature& feature) {
  const OGRPoint& p = *point.toPoint();
  TrackPoint trackPoint;
  trackPoint.longitude = p.getX();
  trackPoint.latitude = p.getY();
  if (!IsEarthPosition(trackPoint.latitude, trackPoint.longitude)) {
    // The callback may be empty, and calling an empty std::function throws.
    if (visit.withoutPosition) visit.withoutPosition();
    return;
  }
  OGRFeatureDefn& definition = *feature.GetDefnRef();
  trackPoint.time = FieldTime(feature, FieldIndex(definition, {"time", "timestamp", "datetime", "date_time", "utc"}));
  trackPoint.altitude = FieldNumber(feature, FieldIndex(definition, {"ele", "elevation", "altitude", "alt", "height"}));
  // The geometry's own height is only a fallback for when no altitude field gave a number.
  if (!trackPoint.altitude && p.Is3D()) trackPoint.altitude = p.getZ();
  // GPX 1.0 and phones' CSV give the speed in metres a second.
  if (auto speed = FieldNumber(feature, FieldIndex(definition, {"speed"}))) trackPoint.knots = *speed * 3600.0 / 1852.0;
  trackPoint.course = FieldNumber(feature, FieldIndex(definition, {"course", "bearing", "heading"}));
  // Phones write no <fix>: a point with a position is a fix, unless it says "none".
  const int fixField = FieldIndex(definition, {"fix"});
  if (fixField >= 0 && feature.IsFieldSetAndNotNull(fixField)) {
    trackPoint.valid = std::strcmp(feature.GetFieldAsString(fixField), "none") != 0;
  }
  // Called without a test because AddGeometry comes here only when the visitor wants points.
  visit.point(trackPoint);
}

// Vertices carry no time, speed or course, only a position and perhaps a height. Each is judged
// alone, so one bad vertex is reported and the rest of the line still goes through.
void AddLineVertices(const OGRSimpleCurve& line, const TrackVisitor& visit) {
  for (int i = 0; i < line.getNumPoints(); ++i) {
    TrackPoint point;
    point.longitude = line.getX(i);
    point.latitude = line.getY(i);
    if (line.Is3D()) point.altitude = line.getZ(i);
    if (IsEarthPosition(point.latitude, point.longitude)) visit.point(point);
    else if (visit.withoutPosition) visit.withoutPosition();
  }
}

// Calls itself for the parts of a collection and passes the same feature along, so every point of
// a multipoint gets the same time, name and other attributes. `pointsAreWaypoints` affects points
// only; line vertices go to the track either way.
void AddGeometry(const OGRGeometry& geometry, const TrackVisitor& visit, OGRFeature& feature, bool pointsAreWaypoints) {
  // Flattening drops the Z and M variants of the type, so a point with a height still matches
  // wkbPoint.
  switch (wkbFlatten(geometry.getGeometryType())) {
    case wkbPoint:
      if (pointsAreWaypoints) {
        if (!visit.waypoint) break;
        const OGRPoint& p = *geometry.toPoint();
        OGRFeatureDefn& definition = *feature.GetDefnRef();
        const int nameField = FieldIndex(definition, {"name", "Name"});
        TrackWaypoint waypoint;
        waypoint.longitude = p.getX();
        waypoint.latitude = p.getY();
        waypoint.time = FieldTime(feature, FieldIndex(definition, {"time", "timestamp", "when"}));
        if (nameField >= 0) waypoint.name = host::Utf8ToPc(feature.GetFieldAsString(nameField));
        visit.waypoint(waypoint);
      } else if (visit.point) {
        AddPoint(visit, geometry, feature);
      }
      break;
    case wkbLineString:
      if (visit.point) AddLineVertices(*geometry.toSimpleCurve(), visit);
      break;
    case wkbMultiLineString:
    case wkbGeometryCollection:
    case wkbMultiPoint:
      for (const OGRGeometry* part : *geometry.toGeometryCollection()) {
        AddGeometry(*part, visit, feature, pointsAreWaypoints);
      }
      break;
    // Polygons and other shapes are passed over without a call to withoutPosition.
    default:
      break;
  }
}

}  // namespace

// A dataset that opens gives true even when it yields no points at all; the caller learns that
// from the callbacks. `name` serves only the error text.
bool ReadOgrTrack(const std::string& path, const std::string& name, bool csv, const TrackVisitor& visit,
                  std::string& error) {
  static const char* const kCsvOptions[] = {"X_POSSIBLE_NAMES=lon,lng,long,longitude,longitude_deg,x",
                                            "Y_POSSIBLE_NAMES=lat,latitude,latitude_deg,y",
                                            "KEEP_GEOM_COLUMNS=NO", nullptr};
  static const char* const kCsvDriver[] = {"CSV", nullptr};
  // The prefix and the driver list together hold OGR to the CSV driver, whatever the file's
  // extension.
  formats::VectorDataset dataset = csv ? formats::OpenVectorDataset("CSV:" + path, kCsvDriver, kCsvOptions)
                                       : formats::OpenVectorDataset(path);
  if (!dataset) {
    error = "cannot read " + name + " as GPX, KML or CSV";
    return false;
  }
  const bool gpx = std::string(dataset->GetDriverName()) == "GPX";
  std::vector<OGRLayer*> pointLayers;
  // A GPX dataset also has line layers for its tracks and routes, holding the same positions
  // again. Only the point layers are read, since they carry the times and other fields and each
  // point must come once.
  if (gpx) {
    OGRLayer* trackPoints = dataset->GetLayerByName("track_points");
    OGRLayer* routePoints = dataset->GetLayerByName("route_points");
    // One feature tells; counting them would read the whole file once more.
    if (visit.point && trackPoints != nullptr && OGRFeatureUniquePtr(trackPoints->GetNextFeature()) != nullptr) {
      // The probe above has consumed the first feature, so reading is set back to the start.
      trackPoints->ResetReading();
      pointLayers.push_back(trackPoints);
    } else if (visit.point && routePoints != nullptr) {
      pointLayers.push_back(routePoints);
    }
  } else {
    for (OGRLayer* layer : dataset->GetLayers()) pointLayers.push_back(layer);
  }
  OGRSpatialReference lonLat;
  lonLat.importFromEPSG(4326);
  // EPSG:4326 formally puts latitude first. This order makes x the longitude after a
  // transformation, as getX and getY are used above.
  lonLat.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  auto read = [&](OGRLayer& layer, bool pointsAreWaypoints) {
    // Made anew for each layer, since layers of one dataset may have different reference systems.
    // Coordinates of a geographic layer, or of one that names no system, are taken as they stand.
    std::unique_ptr<OGRCoordinateTransformation> toLonLat;
    const OGRSpatialReference* reference = layer.GetSpatialRef();
    if (reference != nullptr && !reference->IsGeographic()) {
      toLonLat.reset(OGRCreateCoordinateTransformation(reference, &lonLat));
    }
    // Features without a usable geometry are reported only when this pass wants what the layer
    // holds, so a pass for waypoints alone does not count the track's gaps.
    const bool counts = pointsAreWaypoints ? visit.waypoint != nullptr : visit.point != nullptr;
    for (auto& feature : layer) {
      OGRGeometry* geometry = feature->GetGeometryRef();
      // The order matters: the null and empty tests come before transform, which rewrites the
      // feature's geometry in place.
      if (geometry == nullptr || geometry->IsEmpty() ||
          (toLonLat && geometry->transform(toLonLat.get()) != OGRERR_NONE)) {
        if (counts && visit.withoutPosition) visit.withoutPosition();
        continue;
      }
      AddGeometry(*geometry, visit, *feature, pointsAreWaypoints);
    }
  };
  for (OGRLayer* layer : pointLayers) read(*layer, !gpx && !csv);
  // Waypoints come after all the track points, not mixed in by time.
  if (gpx && visit.waypoint) {
    if (OGRLayer* waypoints = dataset->GetLayerByName("waypoints")) read(*waypoints, true);
  }
  return true;
}
