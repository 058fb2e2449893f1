#include "gps/log_to_gpx.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geo/earth_position.h"
#include "gps/gps_channel.h"
#include "gps/nmea_parser.h"
#include "pc/language/number_text.h"
#include "util/line_splitter.h"
#include "util/text_routines.h"

namespace {

using std::chrono::days;
using std::chrono::sys_days;

constexpr int kSecondsPerDay = 86400;

struct GpxPoint {
  float latitude = 0;   // degrees, north positive
  float longitude = 0;  // degrees, east positive
  std::optional<double> elevation;  // metres above sea level
  std::string time;                 // xsd:dateTime, or empty
  std::string timeField;            // the sentence's UTC time as sent, to pair sentences of one second
  bool fromRmc = false;
};

struct GpxWaypoint {
  GpxPoint at;
  std::string noteText;  // PC characters
};

// UTC time of day as an NMEA time field gives it: hhmmss with an optional
// fraction. Seconds up to 60 allow for a leap second.
struct TimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  std::string fraction;  // "" or "." and digits
  int SecondOfDay() const { return hours * 3600 + minutes * 60 + seconds; }
};

bool AllDigits(const std::string& text, std::size_t from, std::size_t count) {
  if (text.size() < from + count) return false;
  for (std::size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

int TwoDigits(const std::string& text, std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }

std::optional<TimeOfDay> ParseTimeField(const std::string& field) {
  if (!AllDigits(field, 0, 6)) return std::nullopt;
  const int hours = TwoDigits(field, 0);
  const int minutes = TwoDigits(field, 2);
  const int seconds = TwoDigits(field, 4);
  if (hours > 23 || minutes > 59 || seconds > 60) return std::nullopt;
  TimeOfDay time;
  time.hours = hours;
  time.minutes = minutes;
  time.seconds = seconds;
  if (field.size() > 6) {
    if (field[6] != '.' || !AllDigits(field, 7, field.size() - 7)) return std::nullopt;
    if (field.size() > 7) time.fraction = field.substr(6);
  }
  return time;
}

// ddmmyy; years 80 to 99 are 1980 to 1999, the others 2000 to 2079.
std::optional<sys_days> ParseDateField(const std::string& field) {
  if (field.size() != 6 || !AllDigits(field, 0, 6)) return std::nullopt;
  const int yy = TwoDigits(field, 4);
  const std::chrono::year_month_day date{std::chrono::year(yy >= 80 ? 1900 + yy : 2000 + yy),
                                         std::chrono::month(unsigned(TwoDigits(field, 2))),
                                         std::chrono::day(unsigned(TwoDigits(field, 0)))};
  if (!date.ok()) return std::nullopt;
  return sys_days(date);
}

std::string Padded(int value, int width) {
  std::string text = std::to_string(value);
  if (int(text.size()) < width) text.insert(0, std::size_t(width - int(text.size())), '0');
  return text;
}

// An xsd:dateTime has no 60th second. A leap second is carried to the start
// of the next minute, its fraction dropped: the whole second then stands on
// the instant it ends, so the times stay valid and never go back (the next
// real second, hh:mm+1:00, is not earlier).
std::string DateTimeText(sys_days date, TimeOfDay time) {
  if (time.seconds == 60) {
    time.seconds = 0;
    time.fraction.clear();
    if (++time.minutes == 60) {
      time.minutes = 0;
      if (++time.hours == 24) {
        time.hours = 0;
        date += days(1);
      }
    }
  }
  const std::chrono::year_month_day ymd(date);
  return Padded(int(ymd.year()), 4) + "-" + Padded(int(unsigned(ymd.month())), 2) + "-" +
         Padded(int(unsigned(ymd.day())), 2) + "T" + Padded(time.hours, 2) + ":" + Padded(time.minutes, 2) + ":" +
         Padded(time.seconds, 2) + time.fraction + "Z";
}

// The date of the last "$GPRMC", carried to the "$GPGGA" sentences after it.
class DateTracker {
 public:
  // Takes the date of a "$GPRMC" and gives the sentence's own date and time,
  // empty when either field cannot be read.
  std::string SeeRmc(const GpsFix& fix) {
    const std::optional<TimeOfDay> time = ParseTimeField(TrimBlanks(fix.utcField));
    const std::optional<sys_days> date = ParseDateField(TrimBlanks(fix.dateField));
    if (!time || !date) return std::string();
    date_ = date;
    secondOfDay_ = time->SecondOfDay();
    return DateTimeText(*date, *time);
  }

  std::string GgaTime(const GpsFix& fix) const {
    const std::optional<TimeOfDay> time = ParseTimeField(TrimBlanks(fix.utcField));
    if (!time || !date_) return std::string();
    sys_days date = *date_;
    // Well before the last "$GPRMC" in the day: midnight has passed since.
    if (time->SecondOfDay() + kSecondsPerDay / 2 < secondOfDay_) date += days(1);
    return DateTimeText(date, *time);
  }

 private:
  std::optional<sys_days> date_;
  int secondOfDay_ = 0;
};

void AppendNumber(std::string& out, double value) {
  char digits[64];
  const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
  out.append(digits, end.ptr);
}

// The single-precision degrees of the parser, in the fewest digits that give
// the same value back.
void AppendDegrees(std::string& out, float degrees) {
  char digits[64];
  const auto end = std::to_chars(digits, digits + sizeof digits, degrees, std::chars_format::fixed);
  out.append(digits, end.ptr);
}

void AppendEscaped(std::string& out, const std::string& utf8) {
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // Control characters are not allowed in XML 1.0 documents at all.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
          out += '?';
        } else {
          out += c;
        }
    }
  }
}

void AppendPointBody(std::string& out, const GpxPoint& point, const char* indent) {
  if (point.elevation) {
    out += indent;
    out += "<ele>";
    AppendNumber(out, *point.elevation);
    out += "</ele>\n";
  }
  if (!point.time.empty()) {
    out += indent;
    out += "<time>" + point.time + "</time>\n";
  }
}

void AppendPosition(std::string& out, const char* element, const GpxPoint& point) {
  out += '<';
  out += element;
  out += " lat=\"";
  AppendDegrees(out, point.latitude);
  out += "\" lon=\"";
  AppendDegrees(out, point.longitude);
  out += "\">\n";
}

class GpxCollector {
 public:
  void Line(const std::string& line) {
    if (IsNoteRecord(line)) {
      if (!points_.empty()) waypoints_.push_back({points_.back(), TrimBlanks(line.substr(sizeof kNoteMarker - 1))});
      return;
    }
    // Anew for every line: a preferred policy never stays locked, so neither type is ignored.
    std::int16_t policy = kRmcPreferredPolicy;
    const SentenceResult result = DecodeNmeaSentence(line, policy, FixTextUnits{}, fix_);
    if (result != SentenceResult::FixAccepted && result != SentenceResult::LocationInvalid) return;
    const bool isRmc = line.compare(0, 6, "$GPRMC") == 0;
    const std::string rmcTime = isRmc ? dates_.SeeRmc(fix_) : std::string();
    if (result != SentenceResult::FixAccepted || !IsEarthPosition(fix_.latitude, fix_.longitude)) return;

    GpxPoint point;
    point.latitude = fix_.latitude;
    // GPX longitudes run from -180 up to, but not including, 180: the same meridian.
    point.longitude = fix_.longitude == 180.0f ? -180.0f : fix_.longitude;
    point.fromRmc = isRmc;
    point.timeField = TrimBlanks(fix_.utcField);
    point.time = isRmc ? rmcTime : dates_.GgaTime(fix_);
    if (!isRmc) {
      const std::string altitude = TrimBlanks(fix_.altitudeField);
      // An altitude beyond the range of numbers has no decimal form: no elevation.
      if (!altitude.empty() && std::isfinite(pc::NumericValue(altitude))) point.elevation = pc::NumericValue(altitude);
    }
    // Receivers send both sentences for each second: one point for the pair.
    if (!points_.empty()) {
      GpxPoint& last = points_.back();
      if (last.fromRmc != point.fromRmc && !point.timeField.empty() && last.timeField == point.timeField &&
          !lastMerged_) {
        if (!last.elevation) last.elevation = point.elevation;
        if (point.fromRmc && !point.time.empty()) last.time = point.time;
        lastMerged_ = true;
        return;
      }
    }
    points_.push_back(std::move(point));
    lastMerged_ = false;
  }

  std::string Document(const std::string& name, PcTextToUtf8 toUtf8) const {
    std::string out;
    out.reserve(128 + points_.size() * 110 + waypoints_.size() * 160);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<gpx version=\"1.1\" creator=\"TERRIX terrix-tool log2gpx\" "
           "xmlns=\"http://www.topografix.com/GPX/1/1\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
           "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n";
    out += "  <metadata>\n    <name>";
    AppendEscaped(out, name);
    out += "</name>\n  </metadata>\n";
    // GPX wants the waypoints before the tracks.
    for (const GpxWaypoint& waypoint : waypoints_) {
      out += "  ";
      AppendPosition(out, "wpt", waypoint.at);
      AppendPointBody(out, waypoint.at, "    ");
      out += "    <name>";
      AppendEscaped(out, toUtf8(waypoint.noteText));
      out += "</name>\n  </wpt>\n";
    }
    if (!points_.empty()) {
      out += "  <trk>\n    <name>";
      AppendEscaped(out, name);
      out += "</name>\n    <trkseg>\n";
      for (const GpxPoint& point : points_) {
        out += "      ";
        AppendPosition(out, "trkpt", point);
        AppendPointBody(out, point, "        ");
        out += "      </trkpt>\n";
      }
      out += "    </trkseg>\n  </trk>\n";
    }
    out += "</gpx>\n";
    return out;
  }

 private:
  GpsFix fix_;
  DateTracker dates_;
  std::vector<GpxPoint> points_;
  std::vector<GpxWaypoint> waypoints_;
  bool lastMerged_ = false;  // the last point already holds a pair
};

}  // namespace

std::string LogToGpx(const std::string& logText, const std::string& name, PcTextToUtf8 toUtf8) {
  GpxCollector collector;
  LineSplitter lines;
  auto collect = [&collector](const std::string& line) { collector.Line(line); };
  lines.Feed(logText.data(), logText.size(), collect);
  lines.Finish(collect);
  return collector.Document(name, toUtf8);
}
