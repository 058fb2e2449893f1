#include "places/place_records.h"

#include <cmath>
#include <cstdio>

#include "pc/language/number_text.h"
#include "util/text_routines.h"

namespace {

const std::string kQuote = "\"";
const std::string kComma = ",";

// The next comma-separated number: the value at the start of its field (0
// when the field holds none), in single precision.
float NextNumber(int& pos, const std::string& line) {
  return pc::ToSingle(pc::NumericValue(NextToken(pos, line, kComma)));
}

void AppendText(const std::string& text, std::string& bytes) {
  bytes += '"';
  for (char c : text) bytes += FitsPlaceText(static_cast<unsigned char>(c)) ? c : PlaceTextStandIn(static_cast<unsigned char>(c));
  bytes += '"';
}

// Degrees with up to five decimals, no trailing zeros.
void AppendCoordinate(double degrees, std::string& bytes) {
  char text[64];
  std::snprintf(text, sizeof text, "%.5f", degrees);
  std::string result = text;
  while (result.back() == '0') result.pop_back();
  if (result.back() == '.') result.pop_back();
  if (result == "-0") result = "0";
  bytes += result;
}

// LONGITUDE,LATITUDE,ALTITUDE
void AppendNumbers(double longitude, double latitude, double altitude, std::string& bytes) {
  AppendCoordinate(longitude, bytes);
  bytes += ',';
  AppendCoordinate(latitude, bytes);
  bytes += ',' + std::to_string(std::lround(altitude));
}

}  // namespace

// The first character of a line is taken to be the opening quote without
// looking at it: every step below moves by position only.
CityRecord SplitCityRecord(const std::string& line) {
  CityRecord record;
  int pos = 2;
  record.name = NextToken(pos, line, kQuote);
  pos += 1;  // over the comma after the closing quote
  record.longitude = NextNumber(pos, line);
  record.latitude = NextNumber(pos, line);
  record.altitude = NextNumber(pos, line);
  return record;
}

AirportRecord SplitAirportRecord(const std::string& line) {
  AirportRecord record;
  int pos = 2;
  record.id = NextToken(pos, line, kQuote);
  pos += 2;  // over the comma and the location's opening quote
  record.location = NextToken(pos, line, kQuote);
  pos += 1;
  record.longitude = NextNumber(pos, line);
  record.latitude = NextNumber(pos, line);
  record.altitude = NextNumber(pos, line);
  pos += 1;  // over the variation's opening quote
  record.variation = NextToken(pos, line, kQuote);
  pos += 2;
  record.runways = NextToken(pos, line, kQuote);
  pos += 2;
  record.approaches = NextToken(pos, line, kQuote);
  return record;
}

void AppendCityRecord(const CityRecordToWrite& record, std::string& bytes, const std::string& otherNames) {
  AppendText(record.name, bytes);
  bytes += ',';
  AppendNumbers(record.longitude, record.latitude, record.altitude, bytes);
  if (!otherNames.empty()) {
    bytes += ',';
    AppendText(otherNames, bytes);
  }
  bytes += kPlaceRecordEnd;
}

void AppendAirportRecord(const AirportRecordToWrite& record, std::string& bytes) {
  AppendText(record.id, bytes);
  bytes += ',';
  AppendText(record.location, bytes);
  bytes += ',';
  AppendNumbers(record.longitude, record.latitude, record.altitude, bytes);
  for (const std::string* text : {&record.variation, &record.runways, &record.approaches}) {
    bytes += ',';
    AppendText(*text, bytes);
  }
  bytes += kPlaceRecordEnd;
}
