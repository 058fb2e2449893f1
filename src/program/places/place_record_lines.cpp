#include "places/place_record_lines.h"

#include <cmath>
#include <cstdio>

#include "state/shared_state.h"
#include "util/output_template.h"

namespace {

// The whole degrees of a non-negative coordinate as digits, at least `width`
// of them. A value out of any sensible range (a broken record) is still
// written as digits, never converted to an integer that cannot hold it.
std::string DegreesText(float degrees, int width) {
  char digits[64];
  // Adding 0 turns a negative zero (a record's "-0") into a plain one.
  std::snprintf(digits, sizeof digits, "%0*.0f", width, std::floor(double(degrees)) + 0.0);
  return digits;
}

// The coordinate line for a hemisphere text and the value made positive:
// degrees, the degree sign and the minutes (single precision, as the record
// holds the coordinate).
std::string CoordinateLine(const char* lineTemplate, const char* hemisphere, float value, int degreeDigits) {
  const float degrees = std::floor(value);
  const float minutes = (value - degrees) * 60.0f;
  return FillTemplate(lineTemplate, {hemisphere, DegreesText(value, degreeDigits), shared.degreeSign, minutes});
}

}  // namespace

std::string LatitudeLine(float latitude) {
  if (latitude >= 0) return CoordinateLine("LATITUDE..: &&&##.##'", "N ", latitude, 2);
  return CoordinateLine("LATITUDE..: &&&##.##'", "S ", -latitude, 2);
}

std::string LongitudeLine(float longitude) {
  if (longitude >= 0) return CoordinateLine("LONGITUDE.: &&&##.##'", "E", longitude, 3);
  return CoordinateLine("LONGITUDE.: &&&##.##'", "W", -longitude, 3);
}

std::string AltitudeLine(float altitudeFeet) {
  return FillTemplate("ALTITUDE..:   #####.## &", {double(altitudeFeet) * shared.altitudeFactor, shared.altitudeUnitName});
}

