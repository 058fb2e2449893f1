/*
 * Turns typed points and point files into one list of control points, with pixels measured from
 * the picture's top left corner and places in degrees. ReadReferencePoints goes through the
 * sources in order, giving typed text to ParseTypedPoint and files to ReadPointFile. Both kinds
 * pass the same check of longitude and latitude before they are accepted. Numbering follows the
 * size of the shared list, so it runs on from one source to the next.
 */
#include "mkmap/mkmap_reference_points.h"

#include <ogr_spatialref.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <sstream>

#include "formats/gdal_setup.h"
#include "mkmap/mkmap_numbers.h"
#include "tool_arguments.h"

namespace {

const char kPointForm[] = "a point is X,Y,LON,LAT: picture pixels from the top left, then degrees east and north";

// True means a fault, the reverse of the parsing functions around it. A NaN fails the comparisons
// and so counts as a fault too.
bool FaultOfPlace(double lon, double lat, std::string& error) {
  if (lon >= -180 && lon <= 180 && lat >= -90 && lat <= 90) return false;
  error = "its longitude must lie within -180 to 180 degrees and its latitude within -90 to 90";
  return true;
}

// The carriage return of a CR LF line goes first, as blanks may stand before it. Text of blanks
// alone comes back empty.
std::string Trimmed(std::string text) {
  if (!text.empty() && text.back() == '\r') text.pop_back();
  std::size_t first = text.find_first_not_of(" \t");
  std::size_t last = text.find_last_not_of(" \t");
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

bool StartsWithNoCase(const std::string& text, const std::string& start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(start[i]))) {
      return false;
    }
  }
  return true;
}

// Map coordinates of a georeferencer's file in its own coordinate system,
// taken to degrees.
class ToDegrees {
 public:
  bool Use(const std::string& definition, std::string& error) {
    formats::SetUpGdal();
    OGRSpatialReference source;
    source.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (source.SetFromUserInput(definition.c_str()) != OGRERR_NONE) {
      error = "its #CRS is no coordinate system GDAL knows";
      return false;
    }
    source.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGRSpatialReference degrees;
    degrees.importFromEPSG(4326);
    // By its own definition EPSG:4326 puts latitude first. The traditional order makes x the
    // longitude, as Apply's callers expect.
    degrees.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (source.IsSame(&degrees)) return true;
    transform_.reset(OGRCreateCoordinateTransformation(&source, &degrees));
    if (!transform_) {
      error = "its #CRS cannot be taken to latitude/longitude (" + formats::LastGdalError("GDAL refused") + ")";
      return false;
    }
    return true;
  }
  // Changes x and y in place. With no transformation they pass unchanged, which is how a file
  // without a #CRS line has its map coordinates taken as degrees.
  bool Apply(double& x, double& y) const { return !transform_ || transform_->Transform(1, &x, &y); }

 private:
  std::unique_ptr<OGRCoordinateTransformation> transform_;
};

// The points of one file, appended.
bool ReadPointFile(const std::string& path, std::vector<formats::ControlPoint>& points, std::string& error) {
  std::string text;
  if (!tool_arguments::ReadInput(path, text, error)) return false;
  std::istringstream lines(text);
  ToDegrees toDegrees;
  bool georeferencer = false;
  bool headerSeen = false;
  int number = 0;
  // The list may already hold points of earlier sources, so "none from this file yet" is a
  // comparison with this count, not with zero.
  std::size_t before = points.size();
  for (std::string line; std::getline(lines, line);) {
    // Blank lines and comments are counted as well, so that messages give the line an editor
    // shows.
    ++number;
    line = Trimmed(line);
    std::string where = tool_arguments::InputName(path) + " line " + std::to_string(number);
    // Must come before the test for '#', which would skip this line as a comment. A #CRS with
    // nothing after it is passed over.
    if (StartsWithNoCase(line, "#CRS:")) {
      std::string definition = Trimmed(line.substr(5));
      if (!definition.empty() && !toDegrees.Use(definition, error)) {
        error = where + ": " + error;
        return false;
      }
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    std::vector<double> fields;
    // A line that is no list of numbers is forgiven once, and not after a point has been read. Its
    // first column decides the layout: mapX means map coordinates come first, anything else, or no
    // header, means X,Y,LON,LAT.
    if (!ParseDecimalList(line, fields, true)) {
      // One header line, before the first point: QGIS's names its columns.
      if (!headerSeen && points.size() == before) {
        headerSeen = true;
        georeferencer = StartsWithNoCase(line, "mapX");
        continue;
      }
      error = where + ": not a point (" + std::string(kPointForm) + ")";
      return false;
    }
    formats::ControlPoint point;
    if (georeferencer) {
      if (fields.size() < 4) {
        error = where + ": a georeferencer's point is mapX,mapY,sourceX,sourceY,enable";
        return false;
      }
      // A point switched off is dropped before its coordinates are transformed or checked, and it
      // takes no number.
      if (fields.size() >= 5 && fields[4] == 0) continue;
      double x = fields[0], y = fields[1];
      if (!toDegrees.Apply(x, y)) {
        error = where + ": its map coordinates cannot be taken to latitude/longitude";
        return false;
      }
      // The picture's coordinates come after the map's, and Y is turned to count downwards: a
      // source of 120.5,-45.5 is column 120.5, row 45.5, the same spot as a typed 120,45.
      point = {fields[2], -fields[3], x, y, ""};
    } else {
      if (fields.size() != 4) {
        error = where + ": " + kPointForm;
        return false;
      }
      point = {fields[0] + 0.5, fields[1] + 0.5, fields[2], fields[3], ""};
    }
    if (FaultOfPlace(point.lon, point.lat, error)) {
      error = where + ": " + error;
      return false;
    }
    point.name = "point " + std::to_string(points.size() + 1) + " (" + where + ")";
    points.push_back(point);
  }
  // Also the outcome for a file with nothing but comments, a header or points switched off.
  if (points.size() == before) {
    error = tool_arguments::InputName(path) + " holds no reference point";
    return false;
  }
  return true;
}

}  // namespace

bool ParseTypedPoint(const std::string& text, formats::ControlPoint& point, std::string& error) {
  std::vector<double> fields;
  if (!ParseDecimalList(text, fields) || fields.size() != 4) {
    error = kPointForm;
    return false;
  }
  // A pixel's number stands for its centre, where a georeferencer's
  // coordinates count from the picture's corner.
  point = {fields[0] + 0.5, fields[1] + 0.5, fields[2], fields[3], ""};
  return !FaultOfPlace(point.lon, point.lat, error);
}

bool ReadReferencePoints(const std::vector<ReferencePointSource>& sources, std::vector<formats::ControlPoint>& points,
                         std::string& error) {
  points.clear();
  for (const ReferencePointSource& source : sources) {
    if (source.file) {
      if (!ReadPointFile(source.text, points, error)) return false;
      continue;
    }
    formats::ControlPoint point;
    // Typed text is parsed again here, as the options kept just the text.
    if (!ParseTypedPoint(source.text, point, error)) return false;
    point.name = "point " + std::to_string(points.size() + 1) + " (" + source.text + ")";
    points.push_back(point);
  }
  // Counted over the sources together: one typed point and a file with a single point are enough.
  if (points.size() < 2) {
    error = "needs two reference points or more (--point X,Y,LON,LAT, --points FILE)";
    return false;
  }
  return true;
}
