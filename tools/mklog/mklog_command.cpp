// mklog IN OUT.LOG: a log file TERRIX replays, from the tracks other programs
// and devices record: GPX or KML (through OGR), a CSV of times and positions,
// or an NMEA stream of any talker.
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/vector_dataset.h"
#include "gps/gps_channel.h"
#include "gps/nmea_parser.h"
#include "host/charset/cp437.h"
#include "log_records.h"
#include "nmea/nmea_checksum.h"
#include "mklog/mklog_track.h"
#include "state/shared_state.h"
#include "tool_arguments.h"
#include "tool_commands.h"
#include "tool_output.h"
#include "util/line_splitter.h"
#include "util/text_routines.h"

namespace {

const char kUsage[] =
    "mklog IN OUT.LOG  (IN: GPX, KML, CSV with time, latitude and longitude columns, or NMEA of any talker;\n"
    "         IN or OUT \"-\": standard input or output)";
constexpr char kCommand[] = "mklog";

// The command line: the track to read and the log to write.
struct MklogOptions {
  std::string input;
  std::string output;
};

bool ParseMklogOptions(int argc, char** argv, MklogOptions& options, std::string& error) {
  tool_arguments::ArgumentReader arguments(argc, argv);
  std::vector<std::string> names;
  while (arguments.Next()) {
    if (arguments.IsOperand() && names.size() < 2) names.push_back(arguments.Current());
    else arguments.Unknown();
  }
  if (!arguments.failed() && names.size() != 2) arguments.Fail("needs the track to read and the log file to write");
  if (!arguments.Finish(error)) return false;
  options.input = names[0];
  options.output = names[1];
  return true;
}

enum class InputKind { Nmea, Xml, Csv };

// Told by the first characters, whatever the file's name.
InputKind KindOf(const std::string& start) {
  std::size_t at = start.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (at < start.size() && std::strchr(" \t\r\n", start[at]) != nullptr) ++at;
  if (at < start.size() && (start[at] == '$' || start[at] == '!')) return InputKind::Nmea;
  if (at < start.size() && start[at] == '<') return InputKind::Xml;
  return InputKind::Csv;
}

// --- NMEA --------------------------------------------------------------------

// The records of an NMEA stream that TERRIX logs: its RMC and GGA sentences,
// whatever their talker, as $GPRMC and $GPGGA with the checksum made anew
// (each checked first as sent, in either letter case), and the notes of a log
// of ours; other sentences, and damaged ones, are left out.
struct NmeaCounts {
  long kept = 0;
  long notes = 0;
  long left = 0;
};

std::string LogOfNmea(const std::string& text, NmeaCounts& counts) {
  std::string log;
  GpsFix fix;
  LineSplitter lines;
  auto take = [&](const std::string& line) {
    if (IsNoteRecord(line)) {
      AppendRecord(log, line);
      ++counts.notes;
      return;
    }
    const std::size_t star = line.rfind('*');
    const bool positionType = line.size() > 7 && line[0] == '$' && line[6] == ',' &&
                              (line.compare(3, 3, "RMC") == 0 || line.compare(3, 3, "GGA") == 0);
    unsigned sent = 0;
    if (!positionType || star == std::string::npos || star + 3 != line.size() ||
        !nmea::ReadChecksumDigits(line.data() + star + 1, sent) || sent != nmea::SentenceChecksum(line, star)) {
      if (!line.empty()) ++counts.left;
      return;
    }
    const std::string record = nmea::WithChecksum("$GP" + line.substr(3, star - 3));
    // Both types, whatever came first: the policy that takes either.
    std::int16_t policy = kRmcPreferredPolicy;
    const SentenceResult result = DecodeNmeaSentence(record, policy, FixTextUnits{}, fix);
    if (result == SentenceResult::FixAccepted || result == SentenceResult::LocationInvalid) {
      AppendRecord(log, record);
      ++counts.kept;
    } else {
      ++counts.left;
    }
  };
  lines.Feed(text.data(), text.size(), take);
  lines.Finish(take);
  return log;
}

// --- GPX, KML and CSV through OGR ------------------------------------------

std::optional<UtcTime> FieldTime(OGRFeature& feature, int field) {
  if (field < 0 || !feature.IsFieldSetAndNotNull(field)) return std::nullopt;
  const OGRFieldType type = feature.GetFieldDefnRef(field)->GetType();
  if (type != OFTDateTime) {
    const std::string text = TrimBlanks(feature.GetFieldAsString(field));
    if (auto time = ParseUtcTime(text)) return time;
    // Loggers that write Unix time: seconds since 1970, or milliseconds.
    const auto number = tool_arguments::WholeNumber(text, 0, 99999999999999);
    if (!number) return std::nullopt;
    if (*number < 100000000000) return UtcTime{*number, std::nullopt};
    UtcTime time{*number / 1000, std::nullopt};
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
  if (text.empty() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The first field of the layer under one of these names (any letter case).
int FieldIndex(OGRFeatureDefn& definition, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const int index = definition.GetFieldIndex(name);
    if (index >= 0) return index;
  }
  return -1;
}

bool IsPosition(double latitude, double longitude) {
  return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90 && std::fabs(longitude) <= 180;
}

struct Track {
  std::vector<TrackPoint> points;
  std::vector<TrackWaypoint> waypoints;
  long withoutPosition = 0;
};

// A point feature as a point of the track, with what its fields tell.
void AddPoint(Track& track, const OGRGeometry& point, OGRFeature& feature) {
  const OGRPoint& p = *point.toPoint();
  TrackPoint trackPoint;
  trackPoint.longitude = p.getX();
  trackPoint.latitude = p.getY();
  if (!IsPosition(trackPoint.latitude, trackPoint.longitude)) {
    ++track.withoutPosition;
    return;
  }
  OGRFeatureDefn& definition = *feature.GetDefnRef();
  trackPoint.time = FieldTime(feature, FieldIndex(definition, {"time", "timestamp", "datetime", "date_time", "utc"}));
  trackPoint.altitude = FieldNumber(feature, FieldIndex(definition, {"ele", "elevation", "altitude", "alt", "height"}));
  if (!trackPoint.altitude && p.Is3D()) trackPoint.altitude = p.getZ();
  // GPX 1.0 and phones' CSV give the speed in metres a second.
  if (auto speed = FieldNumber(feature, FieldIndex(definition, {"speed"}))) trackPoint.knots = *speed * 3600.0 / 1852.0;
  trackPoint.course = FieldNumber(feature, FieldIndex(definition, {"course", "bearing", "heading"}));
  // Phones write no <fix>: a point with a position is a fix, unless it says "none".
  const int fixField = FieldIndex(definition, {"fix"});
  if (fixField >= 0 && feature.IsFieldSetAndNotNull(fixField)) {
    trackPoint.valid = std::strcmp(feature.GetFieldAsString(fixField), "none") != 0;
  }
  track.points.push_back(trackPoint);
}

void AddLineVertices(const OGRSimpleCurve& line, Track& track) {
  for (int i = 0; i < line.getNumPoints(); ++i) {
    TrackPoint point;
    point.longitude = line.getX(i);
    point.latitude = line.getY(i);
    if (line.Is3D()) point.altitude = line.getZ(i);
    if (IsPosition(point.latitude, point.longitude)) track.points.push_back(point);
    else ++track.withoutPosition;
  }
}

void AddGeometry(const OGRGeometry& geometry, Track& track, OGRFeature& feature, bool pointsAreWaypoints) {
  switch (wkbFlatten(geometry.getGeometryType())) {
    case wkbPoint:
      if (pointsAreWaypoints) {
        const OGRPoint& p = *geometry.toPoint();
        OGRFeatureDefn& definition = *feature.GetDefnRef();
        const int nameField = FieldIndex(definition, {"name", "Name"});
        TrackWaypoint waypoint;
        waypoint.longitude = p.getX();
        waypoint.latitude = p.getY();
        waypoint.time = FieldTime(feature, FieldIndex(definition, {"time", "timestamp", "when"}));
        if (nameField >= 0) waypoint.name = host::Utf8ToPc(feature.GetFieldAsString(nameField));
        track.waypoints.push_back(waypoint);
      } else {
        AddPoint(track, geometry, feature);
      }
      break;
    case wkbLineString:
      AddLineVertices(*geometry.toSimpleCurve(), track);
      break;
    case wkbMultiLineString:
    case wkbGeometryCollection:
    case wkbMultiPoint:
      for (const OGRGeometry* part : *geometry.toGeometryCollection()) {
        AddGeometry(*part, track, feature, pointsAreWaypoints);
      }
      break;
    default:
      break;
  }
}

// GPX: the points of its tracks (else of its routes), and its waypoints.
// KML: the vertices of its lines, its points as waypoints. CSV: every row a
// point. Everything is brought to longitude and latitude in degrees.
bool ReadTrack(const std::string& path, const std::string& name, InputKind kind, Track& track, std::string& error) {
  static const char* const kCsvOptions[] = {"X_POSSIBLE_NAMES=lon,lng,long,longitude,longitude_deg,x",
                                            "Y_POSSIBLE_NAMES=lat,latitude,latitude_deg,y",
                                            "KEEP_GEOM_COLUMNS=NO", nullptr};
  static const char* const kCsvDriver[] = {"CSV", nullptr};
  formats::VectorDataset dataset = kind == InputKind::Csv
                                       ? formats::OpenVectorDataset("CSV:" + path, kCsvDriver, kCsvOptions)
                                       : formats::OpenVectorDataset(path);
  if (!dataset) {
    error = "cannot read " + name + " as GPX, KML or CSV";
    return false;
  }
  const std::string driver = dataset->GetDriverName();
  const bool gpx = driver == "GPX";
  std::vector<OGRLayer*> pointLayers;
  if (gpx) {
    OGRLayer* trackPoints = dataset->GetLayerByName("track_points");
    OGRLayer* routePoints = dataset->GetLayerByName("route_points");
    if (trackPoints != nullptr && trackPoints->GetFeatureCount() > 0) pointLayers.push_back(trackPoints);
    else if (routePoints != nullptr) pointLayers.push_back(routePoints);
  } else {
    for (OGRLayer* layer : dataset->GetLayers()) pointLayers.push_back(layer);
  }
  OGRSpatialReference lonLat;
  lonLat.importFromEPSG(4326);
  lonLat.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  auto visit = [&](OGRLayer& layer, bool pointsAreWaypoints) {
    std::unique_ptr<OGRCoordinateTransformation> toLonLat;
    const OGRSpatialReference* reference = layer.GetSpatialRef();
    if (reference != nullptr && !reference->IsGeographic()) {
      toLonLat.reset(OGRCreateCoordinateTransformation(reference, &lonLat));
    }
    for (auto& feature : layer) {
      OGRGeometry* geometry = feature->GetGeometryRef();
      if (geometry == nullptr || geometry->IsEmpty()) {
        ++track.withoutPosition;
        continue;
      }
      if (toLonLat && geometry->transform(toLonLat.get()) != OGRERR_NONE) {
        ++track.withoutPosition;
        continue;
      }
      AddGeometry(*geometry, track, *feature, pointsAreWaypoints);
    }
  };
  for (OGRLayer* layer : pointLayers) visit(*layer, !gpx && kind != InputKind::Csv);
  if (gpx) {
    if (OGRLayer* waypoints = dataset->GetLayerByName("waypoints")) visit(*waypoints, true);
  }
  if (track.points.empty()) {
    error = name + " holds no track points with a position";
    return false;
  }
  return true;
}

}  // namespace

int RunMklogCommand(int argc, char** argv) {
  using tool_arguments::Counted;
  MklogOptions options;
  std::string error;
  if (!ParseMklogOptions(argc, argv, options, error)) return tool_arguments::UsageError(kCommand, kUsage, error);

  // A track is small: read whole, told apart by its content, and handed to
  // OGR from memory when it came on standard input.
  std::string text;
  if (!tool_arguments::ReadInput(options.input, text, error)) return tool_arguments::Failure(kCommand, error);
  const InputKind kind = KindOf(text.substr(0, 4096));
  std::string log;
  std::string summary;
  if (kind == InputKind::Nmea) {
    NmeaCounts counts;
    log = LogOfNmea(text, counts);
    if (counts.kept == 0) {
      return tool_arguments::Failure(kCommand, tool_arguments::InputName(options.input) +
                                                   " holds no whole RMC or GGA sentence of any talker");
    }
    summary = Counted(counts.kept, "sentence") + " and " + Counted(counts.notes, "note") + " written to " +
              tool_arguments::OutputName(options.output) + "; " +
              Counted(counts.left, "other or damaged line") + " left out";
  } else {
    std::string path = options.input;
    const std::string memoryPath = std::string("/vsimem/mklog-input.") + (kind == InputKind::Csv ? "csv" : "xml");
    if (options.input == "-") {
      VSIFCloseL(VSIFileFromMemBuffer(memoryPath.c_str(), reinterpret_cast<GByte*>(text.data()), vsi_l_offset(text.size()),
                                      FALSE));
      path = memoryPath;
    }
    Track track;
    const bool read = ReadTrack(path, tool_arguments::InputName(options.input), kind, track, error);
    if (options.input == "-") VSIUnlink(memoryPath.c_str());
    if (!read) return tool_arguments::Failure(kCommand, error);
    const TrackLog made = MakeTrackLog(track.points, track.waypoints);
    log = made.text;
    summary = Counted(made.fixes, "point") + " and " + Counted(made.notes, "note") + " written to " +
              tool_arguments::OutputName(options.output) + "; " + std::to_string(made.derived) +
              " with speed and course from the points beside them, " + std::to_string(track.withoutPosition) +
              " without a position left out";
  }
  if (!WriteToolOutput(kCommand, options.output.c_str(), log)) return tool_arguments::kFailed;
  // Beside a log written to standard output, the summary goes to standard error.
  std::fprintf(options.output == "-" ? stderr : stdout, "mklog: %s\n", summary.c_str());
  return tool_arguments::kSucceeded;
}

namespace {
const ToolCommandRegistration kMklog{kCommand, kUsage, RunMklogCommand};
}  // namespace
