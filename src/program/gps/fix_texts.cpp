#include "gps/sentence_fields.h"

#include <string_view>

#include "pc/language/number_text.h"
#include "state/display_units.h"
#include "util/short_copy.h"
#include "util/text_routines.h"

namespace {

const std::string kSpeedMask = "####";
const std::string kAltitudeMask = "#####.##";

// Builds a text from pieces in one go: room for all of them is made first and
// each piece copied straight in, since appending a piece at a time costs more
// than the rest of a fix's texts. The text keeps its capacity, so a reused one
// costs no allocation.
class TextBuilder {
 public:
  TextBuilder(std::string& text, std::size_t longest) : text_(text) {
    text_.resize(longest);
    at_ = text_.data();
  }
  ~TextBuilder() { text_.resize(static_cast<std::size_t>(at_ - text_.data())); }
  TextBuilder(const TextBuilder&) = delete;
  TextBuilder& operator=(const TextBuilder&) = delete;

  void Put(std::string_view piece) { Put(piece.data(), piece.size()); }
  template <std::size_t N>
  void Put(const char (&literal)[N]) {
    Put(literal, N - 1);
  }
  void Put(char c) { *at_++ = c; }
  // Characters first..first+count-1 (1-based) of text, as far as it has them.
  void PutMid(const std::string& text, std::size_t first, std::size_t count) {
    if (first - 1 >= text.size()) return;
    const std::size_t left = text.size() - (first - 1);
    Put(text.data() + first - 1, count < left ? count : left);
  }

 private:
  void Put(const char* bytes, std::size_t count) {
    CopyShort(at_, bytes, count);
    at_ += count;
  }

  std::string& text_;
  char* at_;
};

void BuildSpeedText(const std::string& knotsField, double speedFactor, std::string& speedText) {
  const int tenthsOfKnot = pc::RoundToInt16(pc::NumericValue(knotsField) * 10.0);
  // The 16-bit rounding saturates, so an absurd speed shows as the largest one.
  const long speed = pc::RoundToInt16(tenthsOfKnot * speedFactor / 10.0);
  if (speed < -999 || speed > 9999) {
    FormatNumber(pc::NumberText(speed), kSpeedMask, speedText);  // shown as overflow
    return;
  }
  // What the mask makes of a whole number that fits it: its digits, a "-"
  // before them, right-aligned in four places. Written directly, as every fix
  // needs it.
  char text[4] = {' ', ' ', ' ', ' '};
  long rest = speed < 0 ? -speed : speed;
  int at = 3;
  do {
    text[at--] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (speed < 0) text[at] = '-';
  speedText.assign(text, sizeof text);
}

void BuildAltitudeText(const std::string& metresField, std::int16_t unitsMode, std::string& altitudeText) {
  float altitude = pc::ToSingle(pc::NumericValue(metresField));
  // Divided in double precision, like the display factors: a single-precision
  // 0.3048 is a little too large and turns 70.2 m into 230.31 feet.
  if (unitsMode > 1) altitude = pc::ToSingle(static_cast<double>(altitude) / kMetresPerFoot);
  FormatNumber(pc::NumberText(altitude), kAltitudeMask, altitudeText);
}

// 5.5 becomes 005.5, 123.45 becomes 123.4.
void BuildCourseText(const std::string& courseField, std::string& courseText) {
  courseText.clear();
  if (courseField.empty()) {
    courseText.assign(5, ' ');
    return;
  }
  const std::size_t kept = courseField.size() < 5 ? courseField.size() : 5;
  courseText.assign(5 - kept, '0');
  courseText.append(courseField, 0, kept);
}

// N48°07.03' E011°31.00': minutes cut, not rounded, to two decimals.
void PutPositionText(const SentenceFields& fields, std::string_view degreeSign, TextBuilder& out) {
  const std::string& latitude = fields[nmea_field::kLatitude];
  const std::string& longitude = fields[nmea_field::kLongitude];
  out.Put(fields[nmea_field::kNorthSouth]);
  out.PutMid(latitude, 1, 2);
  out.Put(degreeSign);
  out.PutMid(latitude, 3, 5);
  out.Put("' ");
  out.Put(fields[nmea_field::kEastWest]);
  out.PutMid(longitude, 1, 3);
  out.Put(degreeSign);
  out.PutMid(longitude, 4, 5);
  out.Put('\'');
}

// "| SPEED: " and the speed with its unit, or the same for the altitude.
template <std::size_t N>
void PutReading(TextBuilder& out, const char (&label)[N], const std::string& value, std::string_view unitName) {
  out.Put(label);
  out.Put(value);
  out.Put(' ');
  out.Put(unitName);
}

constexpr char kSpeedLabel[] = "| SPEED: ";
constexpr char kCourseLabel[] = " | COURSE: ";
constexpr char kRmcTimeLabel[] = " DEG E OF N | UTC: ";
constexpr char kAltitudeLabel[] = "| ALTITUDE: ";
constexpr char kGgaTimeLabel[] = " | UTC: ";

}  // namespace

void BuildFixTexts(bool isRmc, const SentenceFields& fields, const FixTextUnits& units, GpsFix& fix) {
  if (isRmc) {
    BuildSpeedText(fields[nmea_field::kRmcSpeed], units.speedFactor, fix.speedText);
    fix.altitudeText.assign(8, ' ');
    BuildCourseText(fields[nmea_field::kRmcCourse], fix.courseText);
  } else {
    BuildAltitudeText(fields[nmea_field::kGgaAltitude], units.unitsMode, fix.altitudeText);
    fix.speedText.assign(4, ' ');
    fix.courseText.assign(5, ' ');
  }
  fix.timeText.assign(fields[nmea_field::kTime], 0, 6);

  // The longest the summary can be: every piece whole, the longer labels.
  const std::size_t longest = fields[nmea_field::kNorthSouth].size() + fields[nmea_field::kLatitude].size() +
                              fields[nmea_field::kEastWest].size() + fields[nmea_field::kLongitude].size() +
                              2 * units.degreeSign.size() + 3 + sizeof kSpeedLabel + fix.speedText.size() +
                              units.speedUnitName.size() + sizeof kCourseLabel + fix.courseText.size() +
                              sizeof kRmcTimeLabel + sizeof kAltitudeLabel + fix.altitudeText.size() +
                              units.altitudeUnitName.size() + fix.timeText.size() + 2;
  TextBuilder summary(fix.fixSummary, longest);
  PutPositionText(fields, units.degreeSign, summary);
  if (isRmc) {
    PutReading(summary, kSpeedLabel, fix.speedText, units.speedUnitName);
    summary.Put(kCourseLabel);
    summary.Put(fix.courseText);
    summary.Put(kRmcTimeLabel);
  } else {
    PutReading(summary, kAltitudeLabel, fix.altitudeText, units.altitudeUnitName);
    summary.Put(kGgaTimeLabel);
  }
  summary.Put(fix.timeText);
}
