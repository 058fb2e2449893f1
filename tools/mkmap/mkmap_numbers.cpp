/*
 * Reads decimal numbers strictly, alone or in a comma-separated list, independent of the locale:
 * each field must be one finite number from end to end.
 */
#include "mkmap/mkmap_numbers.h"

#include <charconv>
#include <cmath>

bool ParseDecimalNumber(const std::string& text, double& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars accepts no leading plus, so one is skipped here; the next test refuses a second, as
  // in "++5".
  if (first != last && *first == '+') ++first;
  if (first == last || *first == '+') return false;
  std::from_chars_result parsed = std::from_chars(first, last, value, std::chars_format::general);
  return parsed.ec == std::errc() && parsed.ptr == last && std::isfinite(value);
}

bool ParseDecimalList(const std::string& text, std::vector<double>& numbers, bool blanksAllowed) {
  numbers.clear();
  std::size_t at = 0;
  while (true) {
    std::size_t comma = text.find(',', at);
    std::string field = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    if (blanksAllowed) {
      std::size_t first = field.find_first_not_of(" \t");
      std::size_t last = field.find_last_not_of(" \t");
      field = first == std::string::npos ? "" : field.substr(first, last - first + 1);
    }
    double value = 0;
    // An empty field fails too, as in "1,,2" or "1,". After a failure `numbers` keeps what was
    // read before it.
    if (!ParseDecimalNumber(field, value)) return false;
    numbers.push_back(value);
    if (comma == std::string::npos) return true;
    at = comma + 1;
  }
}
