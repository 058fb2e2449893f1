#include "mklog/kml_track_reader.h"

#include <libxml/xmlreader.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "geo/earth_position.h"
#include "host/charset/cp437.h"
#include "mklog/track_values.h"
#include "util/text_routines.h"

namespace {

struct ReaderCloser {
  void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
};
using Reader = std::unique_ptr<xmlTextReader, ReaderCloser>;

// libxml2 tells its faults on standard error unless told otherwise; the one
// that stops the reading becomes our own line.
void KeepQuiet(void*, const char*, ...) {}
void KeepFirstFault(void* first, const char* message, xmlParserSeverities severity, xmlTextReaderLocatorPtr locator) {
  auto& fault = *static_cast<std::string*>(first);
  if (severity != XML_PARSER_SEVERITY_ERROR || !fault.empty()) return;
  fault = TrimBlanks(message ? message : "");
  while (!fault.empty() && (fault.back() == '\n' || fault.back() == '\r')) fault.pop_back();
  const int line = xmlTextReaderLocatorLineNumber(locator);
  if (line > 0) fault += " at line " + std::to_string(line);
}

std::string LocalName(xmlTextReaderPtr reader) {
  const xmlChar* name = xmlTextReaderConstLocalName(reader);
  return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

// The text inside the current element.
std::string TextOf(xmlTextReaderPtr reader) {
  xmlChar* text = xmlTextReaderReadString(reader);
  std::string result = text != nullptr ? reinterpret_cast<const char*>(text) : "";
  xmlFree(text);
  return result;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Up to three numbers of a KML tuple ("lon,lat[,alt]" or "lon lat [alt]");
// how many there were, 0 when one is not a number.
int TupleNumbers(const std::string& tuple, char separator, double numbers[3]) {
  int count = 0;
  std::size_t at = 0;
  while (at < tuple.size() && count < 3) {
    while (at < tuple.size() && (IsSpace(tuple[at]) || tuple[at] == separator)) ++at;
    if (at >= tuple.size()) break;
    const char* start = tuple.c_str() + at;
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    if (end == start) return 0;
    numbers[count++] = value;
    at += std::size_t(end - start);
  }
  return count;
}

struct Place {
  double longitude = 0;
  double latitude = 0;
  std::optional<double> altitude;
};

std::optional<Place> PlaceOf(const std::string& tuple, char separator) {
  double numbers[3] = {};
  const int count = TupleNumbers(tuple, separator, numbers);
  if (count < 2 || !IsEarthPosition(numbers[1], numbers[0])) return std::nullopt;
  Place place{numbers[0], numbers[1], std::nullopt};
  if (count == 3 && std::isfinite(numbers[2])) place.altitude = numbers[2];
  return place;
}

// What is known of the placemark being read.
struct Placemark {
  std::string name;
  std::optional<UtcTime> time;
  std::vector<Place> points;  // of its Point geometries: waypoints once the name is known
};

// The <when>s of a document's gx:Tracks, read by a reader of their own as
// the places of each track ask for them: phones write all of a track's
// times before all of its places, and a track of millions of points would
// otherwise be held until its places came.
class WhenCursor {
 public:
  explicit WhenCursor(std::string path) : path_(std::move(path)) {}

  // The next time of the track-th gx:Track of the document (counting from
  // 1); false when that track has no more.
  bool Next(long track, std::optional<UtcTime>& time) {
    if (!reader_) {
      reader_.reset(xmlReaderForFile(path_.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR));
      if (!reader_) return false;
    }
    while (track_ < track || (track_ == track && !trackEnded_)) {
      if (xmlTextReaderRead(reader_.get()) != 1) {
        trackEnded_ = true;
        track_ = track;
        return false;
      }
      const int type = xmlTextReaderNodeType(reader_.get());
      if (type == XML_READER_TYPE_ELEMENT) {
        const std::string name = LocalName(reader_.get());
        const bool inTrack = !open_.empty() && open_.back() == "Track";
        if (name == "when" && inTrack && track_ == track) {
          time = ParseUtcTime(TrimBlanks(TextOf(reader_.get())));
          if (xmlTextReaderIsEmptyElement(reader_.get()) == 0) open_.push_back(name);
          return true;
        }
        if (name == "Track") {
          ++track_;
          trackEnded_ = false;
        }
        if (xmlTextReaderIsEmptyElement(reader_.get()) == 0) open_.push_back(name);
        else if (name == "Track") trackEnded_ = true;
      } else if (type == XML_READER_TYPE_END_ELEMENT && !open_.empty()) {
        if (open_.back() == "Track") trackEnded_ = true;
        open_.pop_back();
      }
    }
    return false;
  }

 private:
  std::string path_;
  Reader reader_;
  std::vector<std::string> open_;
  long track_ = 0;  // the gx:Track the cursor is in or last left
  bool trackEnded_ = true;
};

class KmlWalk {
 public:
  KmlWalk(xmlTextReaderPtr reader, const std::string& path, const TrackVisitor& visit)
      : reader_(reader), visit_(visit), whens_(path) {}

  // 1 at the end, 0 on with the next node, -1 on a fault.
  int Step() {
    const int read = xmlTextReaderRead(reader_);
    if (read != 1) return read == 0 ? 1 : -1;
    switch (xmlTextReaderNodeType(reader_)) {
      case XML_READER_TYPE_DOCUMENT_TYPE:
        // A track needs no declarations, and their entities could make a
        // small file into a vast one.
        refused_ = "holds a document type declaration, which no track needs";
        return -1;
      case XML_READER_TYPE_ELEMENT:
        Start(LocalName(reader_), xmlTextReaderIsEmptyElement(reader_) != 0);
        break;
      case XML_READER_TYPE_END_ELEMENT:
        End();
        break;
      default:
        break;
    }
    return 0;
  }

  const std::string& refused() const { return refused_; }

 private:
  bool Inside(const char* name) const {
    for (const std::string& open : open_) {
      if (open == name) return true;
    }
    return false;
  }
  const std::string& Parent() const {
    static const std::string none;
    return open_.empty() ? none : open_.back();
  }

  void Start(const std::string& name, bool empty) {
    if (name == "Placemark") {
      placemark_ = Placemark{};
    } else if (name == "name" && Parent() == "Placemark" && placemark_) {
      placemark_->name = TextOf(reader_);
    } else if (name == "when" && Parent() == "TimeStamp" && placemark_) {
      placemark_->time = ParseUtcTime(TrimBlanks(TextOf(reader_)));
    } else if (name == "Track") {
      ++track_;
      nextWhenMissing_ = false;
    } else if (name == "coord" && Parent() == "Track" && visit_.point) {
      // The i-th place of a track has its i-th time, if it has one.
      std::optional<UtcTime> time;
      if (!nextWhenMissing_ && !whens_.Next(track_, time)) nextWhenMissing_ = true;
      const std::optional<Place> place = PlaceOf(TextOf(reader_), ' ');
      if (place) EmitPoint(*place, time);
      else if (visit_.withoutPosition) visit_.withoutPosition();
    } else if (name == "coordinates" && !Inside("Polygon")) {
      Coordinates(Parent() == "Point");
    }
    if (!empty) open_.push_back(name);
    if (empty && name == "Placemark") EndPlacemark();
  }

  void End() {
    if (open_.empty()) return;
    const std::string name = open_.back();
    open_.pop_back();
    if (name == "Placemark") EndPlacemark();
  }

  void EmitPoint(const Place& place, const std::optional<UtcTime>& time) {
    TrackPoint point;
    point.longitude = place.longitude;
    point.latitude = place.latitude;
    point.altitude = place.altitude;
    point.time = time;
    visit_.point(point);
  }

  // A line's vertices are points of the track; a point is a waypoint.
  void Coordinates(bool isPoint) {
    if (isPoint ? !visit_.waypoint : !visit_.point) return;
    const std::string text = TextOf(reader_);
    std::size_t at = 0;
    while (at < text.size()) {
      while (at < text.size() && IsSpace(text[at])) ++at;
      std::size_t end = at;
      while (end < text.size() && !IsSpace(text[end])) ++end;
      if (end == at) break;
      const std::optional<Place> place = PlaceOf(text.substr(at, end - at), ',');
      at = end;
      if (!place) {
        if (visit_.withoutPosition && !isPoint) visit_.withoutPosition();
        continue;
      }
      if (isPoint) {
        if (placemark_) placemark_->points.push_back(*place);
      } else {
        EmitPoint(*place, std::nullopt);
      }
    }
  }

  void EndPlacemark() {
    if (placemark_ && visit_.waypoint) {
      for (const Place& place : placemark_->points) {
        TrackWaypoint waypoint;
        waypoint.longitude = place.longitude;
        waypoint.latitude = place.latitude;
        waypoint.time = placemark_->time;
        waypoint.name = host::Utf8ToPc(placemark_->name);
        visit_.waypoint(waypoint);
      }
    }
    placemark_.reset();
  }

  xmlTextReaderPtr reader_;
  const TrackVisitor& visit_;
  std::vector<std::string> open_;  // the elements around the node read, outermost first
  std::optional<Placemark> placemark_;
  WhenCursor whens_;
  long track_ = 0;  // the gx:Tracks met so far
  bool nextWhenMissing_ = false;  // the track's times ran out before its places
  std::string refused_;
};

}  // namespace

bool ReadKmlTrack(const std::string& path, const std::string& name, const TrackVisitor& visit, std::string& error) {
  xmlSetGenericErrorFunc(nullptr, KeepQuiet);
  // No network, no entities substituted, no DTD loaded: a track is read as it is.
  Reader reader(xmlReaderForFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR));
  if (!reader) {
    error = "cannot read " + name + " as KML";
    return false;
  }
  std::string fault;
  xmlTextReaderSetErrorHandler(reader.get(), KeepFirstFault, &fault);
  KmlWalk walk(reader.get(), path, visit);
  int step;
  while ((step = walk.Step()) == 0) {
  }
  if (step < 0) {
    error = name + " is no KML that can be read: " +
            (!walk.refused().empty() ? walk.refused() : fault.empty() ? std::string("not well-formed XML") : fault);
    return false;
  }
  return true;
}
