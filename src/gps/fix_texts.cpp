#include "gps/sentence_fields.h"
#include "pc/number_text.h"
#include "shell/shared_state.h"
#include "util/text_routines.h"

namespace {

const std::string kSpeedMask = "####";
const std::string kAltitudeMask = "#####.##";
// Metres in a foot, in double precision like the display factors: a single-
// precision 0.3048 is a little too large and turns 70.2 m into 230.31 feet.
constexpr double kMetresPerFoot = 0.3048;

// Characters first..first+count-1 (1-based) of text, as far as it has them.
void AppendMid(std::string& out, const std::string& text, std::size_t first, std::size_t count) {
  if (first - 1 >= text.size()) return;
  out.append(text, first - 1, count);
}

void BuildSpeedText(const std::string& knotsField, std::string& speedText) {
  const int tenthsOfKnot = pc::RoundToInt16(pc::NumericValue(knotsField) * 10.0);
  // The 16-bit rounding saturates, so an absurd speed shows as the largest one.
  const long speed = pc::RoundToInt16(tenthsOfKnot * shared.speedFactor / 10.0);
  FormatNumber(pc::NumberText(speed), kSpeedMask, speedText);
}

void BuildAltitudeText(const std::string& metresField, std::string& altitudeText) {
  float altitude = pc::ToSingle(pc::NumericValue(metresField));
  if (shared.unitsMode > 1) altitude = pc::ToSingle(static_cast<double>(altitude) / kMetresPerFoot);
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
void AppendPositionText(const SentenceFields& fields, std::string& out) {
  const std::string& degreeSign = shared.degreeSign;
  out += fields[4];
  AppendMid(out, fields[3], 1, 2);
  out += degreeSign;
  AppendMid(out, fields[3], 3, 5);
  out += "' ";
  out += fields[6];
  AppendMid(out, fields[5], 1, 3);
  out += degreeSign;
  AppendMid(out, fields[5], 4, 5);
  out += '\'';
}

}  // namespace

void BuildFixTexts(bool isRmc, const SentenceFields& fields, GpsFix& fix) {
  if (isRmc) {
    BuildSpeedText(fields[7], fix.speedText);
    fix.altitudeText.assign(8, ' ');
    BuildCourseText(fields[8], fix.courseText);
  } else {
    BuildAltitudeText(fields[9], fix.altitudeText);
    fix.speedText.assign(4, ' ');
    fix.courseText.assign(5, ' ');
  }
  fix.timeText.assign(fields[1], 0, 6);

  std::string& summary = fix.fixSummary;
  summary.clear();
  AppendPositionText(fields, summary);
  if (isRmc) {
    summary += "| SPEED: ";
    summary += fix.speedText;
    summary += ' ';
    summary += shared.speedUnitName;
    summary += " | COURSE: ";
    summary += fix.courseText;
    summary += " DEG E OF N | UTC: ";
  } else {
    summary += "| ALTITUDE: ";
    summary += fix.altitudeText;
    summary += ' ';
    summary += shared.altitudeUnitName;
    summary += " | UTC: ";
  }
  summary += fix.timeText;
}
