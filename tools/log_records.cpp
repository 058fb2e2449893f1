/*
 * Turns receiver fixes and free text into the records of a log, and written times into seconds
 * since 1970. Values that are not known travel as empty optionals, and the small field helpers
 * give an empty string for them, so that the commas of a sentence keep their places. RmcSentence
 * and GgaSentence join those fields and have the checksum added; the line end comes only with
 * AppendRecord.
 */
#include "log_records.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "gps/gps_channel.h"
#include "gps/nmea_parser.h"
#include "nmea/nmea_checksum.h"

namespace {

using std::chrono::days;
using std::chrono::sys_days;

// The length is checked first, so a caller may name a position past the end and just gets false.
// Signs and blanks are refused; after a failure `value` may hold a part of the number.
bool Digits(const std::string& text, std::size_t at, std::size_t count, int& value) {
  if (text.size() < at + count) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// "ddmm.mmm,N" or "dddmm.mmm,E" of a coordinate.
std::string Coordinate(double degrees, int degreeDigits, int minuteDecimals, char positive, char negative) {
  double magnitude = std::fabs(degrees);
  int whole = int(magnitude);
  double minutes = (magnitude - whole) * 60.0;
  // 59.9996 minutes would print as 60.000: the next degree.
  if (std::round(minutes * std::pow(10.0, minuteDecimals)) >= 60.0 * std::pow(10.0, minuteDecimals)) {
    ++whole;
    minutes = 0;
  }
  char text[48];
  // The minutes' width is two digits, the point and the decimals. With three of each, -7.5125
  // gives 7 whole degrees and 30.75 minutes: "00730.750,W".
  std::snprintf(text, sizeof text, "%0*d%0*.*f,%c", degreeDigits, whole, minuteDecimals + 3, minuteDecimals, minutes,
                degrees < 0 ? negative : positive);
  return text;
}

std::string TimeField(const std::optional<UtcTime>& time) {
  if (!time) return std::string();
  // The second remainder brings moments before 1970 into 0 to 86399: -1 becomes 86399, which
  // prints as 235959.
  const std::int64_t ofDay = ((time->seconds % 86400) + 86400) % 86400;
  char text[16];
  if (time->milliseconds) {
    std::snprintf(text, sizeof text, "%02d%02d%02d.%03d", int(ofDay / 3600), int(ofDay / 60 % 60), int(ofDay % 60),
                  *time->milliseconds);
  } else {
    std::snprintf(text, sizeof text, "%02d%02d%02d", int(ofDay / 3600), int(ofDay / 60 % 60), int(ofDay % 60));
  }
  return text;
}

std::string DateField(const std::optional<UtcTime>& time) {
  if (!time) return std::string();
  // Rounds towards the earlier day, to agree with TimeField: -1 second is 31 December 1969,
  // "311269", where a plain division would give 1 January 1970.
  const auto day = std::chrono::floor<days>(std::chrono::sys_seconds(std::chrono::seconds(time->seconds)));
  const std::chrono::year_month_day date(day);
  char text[16];
  std::snprintf(text, sizeof text, "%02u%02u%02d", unsigned(date.day()), unsigned(date.month()),
                ((int(date.year()) % 100) + 100) % 100);
  return text;
}

// `format` goes to snprintf as it is, so it must take exactly one double.
std::string Number(const std::optional<double>& value, const char* format) {
  if (!value) return std::string();
  char text[48];
  std::snprintf(text, sizeof text, format, *value);
  return text;
}

// A course of 359.95 degrees or more is north: written as 000.0, never as
// 360.0, which no receiver sends.
std::optional<double> CourseInTenths(const std::optional<double>& course) {
  if (!course) return course;
  // Rounded before the comparison, because "%05.1f" would round later and print 360.0: 359.96
  // becomes 360.0 here and leaves as 0.
  const double tenths = std::round(*course * 10.0) / 10.0;
  return tenths >= 360.0 ? tenths - 360.0 : tenths;
}

}  // namespace

std::optional<std::int64_t> SecondsSince1970(int year, int month, int day, int hour, int minute, int second) {
  // Zero and negative values are turned away before the casts to unsigned; ok() then refuses days
  // such as 30 February. The time of day is not checked here: what exceeds it carries into the
  // next minute, hour or day.
  if (month < 1 || day < 1) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                         std::chrono::day(unsigned(day))};
  if (!date.ok()) return std::nullopt;
  const std::chrono::sys_seconds moment = sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
                                          std::chrono::seconds(second);
  return std::int64_t(moment.time_since_epoch().count());
}

std::optional<UtcTime> ParseUtcTime(const std::string& text) {
  int year, month, day, hour, minute, second;
  // The order matters: the size test comes before the first direct index, so a short text never
  // reaches text[4]. A second of 60 is let through for leap seconds.
  if (!Digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' || !Digits(text, 5, 2, month) ||
      text[7] != '-' || !Digits(text, 8, 2, day) || (text[10] != 'T' && text[10] != 't' && text[10] != ' ') ||
      !Digits(text, 11, 2, hour) || text[13] != ':' || !Digits(text, 14, 2, minute) || text[16] != ':' ||
      !Digits(text, 17, 2, second) || hour > 23 || minute > 59 || second > 60) {
    return std::nullopt;
  }
  const std::optional<std::int64_t> seconds = SecondsSince1970(year, month, day, hour, minute, second);
  if (!seconds) return std::nullopt;
  UtcTime time;
  time.seconds = *seconds;
  std::size_t at = 19;
  if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
    int thousandths = 0;
    // The scale falls from 100 to 10, 1 and then 0, so further digits are read but add nothing:
    // ".25" gives 250 and ".1239" gives 123, cut and not rounded.
    int scale = 100;
    std::size_t digits = 0;
    for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
      thousandths += (text[at] - '0') * scale;
      scale /= 10;
    }
    if (digits == 0) return std::nullopt;
    time.milliseconds = thousandths;
  }
  if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
    ++at;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    int hours = 0;
    int minutes = 0;
    // With a colon the minutes start four characters after the sign, otherwise three. Minutes are
    // required, so "+02" alone is refused.
    const bool colon = text.size() > at + 3 && text[at + 3] == ':';
    if (!Digits(text, at + 1, 2, hours) || !Digits(text, at + (colon ? 4 : 3), 2, minutes)) return std::nullopt;
    const int offset = (hours * 60 + minutes) * 60;
    // A zone ahead of UTC shows a later clock, so its offset is taken away: 12:00+02:00 is 10:00
    // UTC.
    time.seconds -= text[at] == '+' ? offset : -offset;
    at += colon ? 6 : 5;
  }
  // Anything left over refuses the whole text. A time without a zone gets here unchanged and so
  // counts as UTC.
  if (at != text.size()) return std::nullopt;
  return time;
}

std::string RmcSentence(const ReceiverFix& fix) {
  std::string variation;
  // The sign becomes the letter: -3.5 gives "003.5,W". Without a variation the comma stays, for
  // two empty fields.
  if (fix.variation) variation = Number(std::fabs(*fix.variation), "%05.1f") + (*fix.variation < 0 ? ",W" : ",E");
  else variation = ",";
  return nmea::WithChecksum("$GPRMC," + TimeField(fix.time) + (fix.valid ? ",A," : ",V,") +
                      Coordinate(fix.latitude, 2, fix.minuteDecimals, 'N', 'S') + "," +
                      Coordinate(fix.longitude, 3, fix.minuteDecimals, 'E', 'W') + "," + Number(fix.knots, "%05.1f") +
                      "," + Number(CourseInTenths(fix.course), "%05.1f") + "," + DateField(fix.time) + "," + variation);
}

std::string GgaSentence(const ReceiverFix& fix) {
  std::string satellites;
  if (fix.satellites) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", *fix.satellites);
    satellites = text;
  }
  return nmea::WithChecksum("$GPGGA," + TimeField(fix.time) + "," + Coordinate(fix.latitude, 2, fix.minuteDecimals, 'N', 'S') +
                      "," + Coordinate(fix.longitude, 3, fix.minuteDecimals, 'E', 'W') + (fix.valid ? ",1," : ",0,") +
                      satellites + "," + Number(fix.hdop, "%.1f") + "," + Number(fix.altitude, "%.1f") + ",M," +
                      Number(fix.geoidSeparation, "%.1f") + ",M,,");
}

std::string NoteRecord(std::string text) {
  // A comma would split the record into further fields, and a line end would cut it in two.
  // Control characters become blanks before the trimming, so " a,b\r\n" ends as "a;b". The cast
  // keeps bytes from 0x80 up from counting as negative and being blanked.
  for (char& c : text) {
    if (c == ',') c = ';';
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text.empty() ? std::string() : kNoteMarker + text;
}

void AppendRecord(std::string& log, const std::string& record) {
  log += record;
  log += "\r\n";
}
