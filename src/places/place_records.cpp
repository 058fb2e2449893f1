#include "places/place_records.h"

#include "pc/number_text.h"
#include "util/text_routines.h"

namespace {

const std::string kQuote = "\"";
const std::string kComma = ",";

// The next comma-separated number: the value at the start of its field (0
// when the field holds none), in single precision.
float NextNumber(int& pos, const std::string& line) {
  return pc::ToSingle(pc::NumericValue(NextToken(pos, line, kComma)));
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
