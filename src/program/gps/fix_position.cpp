#include <cmath>

#include "gps/sentence_fields.h"
#include "pc/language/number_text.h"

namespace {

// ddmm.mmmm (or dddmm.mmmm): whole degrees from the first characters, rounded as
// the language rounds to an integer, minutes from the rest.
double DegreesFromField(const std::string& field, std::size_t degreeDigits) {
  const int degrees = pc::RoundToInt16(pc::NumericValue(field.data(), degreeDigits));
  const double minutes = pc::NumericValue(field.data() + degreeDigits, field.size() - degreeDigits);
  return degrees + minutes / 60.0;
}

}  // namespace

bool ReadFixPosition(const SentenceFields& fields, float& latitude, float& longitude) {
  const std::string& latitudeField = fields[nmea_field::kLatitude];
  const std::string& longitudeField = fields[nmea_field::kLongitude];
  // Too short to hold degrees: there is no position to show, so the sentence
  // counts as one without a valid location rather than a fix at 0 degrees.
  if (latitudeField.size() < 2 || longitudeField.size() < 3) return false;
  const float lat = pc::ToSingle(DegreesFromField(latitudeField, 2));
  const float lon = pc::ToSingle(DegreesFromField(longitudeField, 3));
  if (!std::isfinite(lat) || !std::isfinite(lon)) return false;
  latitude = fields[nmea_field::kNorthSouth] == "S" ? -lat : lat;
  longitude = fields[nmea_field::kEastWest] == "W" ? -lon : lon;
  return true;
}
