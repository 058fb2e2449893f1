/*
 * Tells a place list's format from its first non-blank line and turns each place into a PlaceRow,
 * the one shape all three readers share. Rows go to the caller's sink one at a time, so a JSON or
 * GeoNames input that fails halfway has already handed on the rows before the fault. Those two
 * readers consume a stream the caller supplies, while the CSV reader opens the path through GDAL
 * and decodes each text itself.
 */
#include "mkplaces/mkplaces_inputs.h"

#include <gdal.h>
#include <ogrsf_frmts.h>

#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "formats/vector_dataset.h"

namespace {

// GeoNames' columns (readme.txt of its dumps): the ones a place record uses.
constexpr int kGeoNamesColumns = 19;
// Columns count from zero, and the largest used, 16, lies below the 19 that ReadGeoNamesPlaces
// checks before it indexes a row.
const struct {
  int column;
  const char* key;
} kGeoNamesKeys[] = {{1, "name"},    {2, "asciiname"}, {3, "alternatenames"}, {4, "latitude"}, {5, "longitude"},
                     {8, "country"}, {10, "admin1"},   {15, "elevation"},     {16, "dem"}};
// How much of a file's start tells its format.
constexpr std::size_t kLongestFirstLine = 1 << 16;
// The digital elevation model's value where it has none.
const char kGeoNamesNoDem[] = "-9999";

// Empty fields are kept, because columns are known by position: "a\t\tb" gives "a", "" and "b",
// and an empty line gives one empty field.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (;;) {
    std::size_t tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) return fields;
    at = tab + 1;
  }
}

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Checks only the characters, not that they form a number: "48.85" and "-" both pass, "1e5" does
// not.
bool LooksDecimal(const std::string& text) {
  return !text.empty() && text.find_first_not_of("+-.0123456789") == std::string::npos;
}

PlaceRow RowOf(const nlohmann::json& item) {
  PlaceRow row;
  if (!item.is_object()) return row;
  // Keys that differ only in case share one row key. Items come in byte order, capitals first, so
  // a non-empty "name" replaces "Name". Booleans, nulls and nested values are left out.
  for (const auto& [key, value] : item.items()) {
    if (value.is_string()) {
      if (!value.get_ref<const std::string&>().empty()) row[PlaceKeyOf(key)] = value.get<std::string>();
    } else if (value.is_number()) {
      row[PlaceKeyOf(key)] = value.dump();
    }
  }
  return row;
}

}  // namespace

PlaceInputFormat DetectPlaceFormat(const std::string& path) {
  // The start of the file is enough, and a file of one long line (a JSON
  // array written without line breaks) is not read whole for it.
  std::ifstream in(path, std::ios::binary);
  std::string start(kLongestFirstLine, '\0');
  in.read(start.data(), std::streamsize(start.size()));
  start.resize(std::size_t(in.gcount()));
  std::size_t begin = start.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) begin = start.size();
  // Without a newline find gives npos, and the count stays far past the end, which substr cuts to
  // what is there.
  std::string line = start.substr(begin, start.find('\n', begin) - begin);
  // The UTF-8 byte order mark is skipped too, so a marked JSON file is still known by its bracket.
  std::size_t first = line.find_first_not_of(" \t\r\xEF\xBB\xBF");
  if (first != std::string::npos && (line[first] == '[' || line[first] == '{')) return PlaceInputFormat::kJson;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::vector<std::string> fields = SplitTabs(line);
  if (fields.size() == std::size_t(kGeoNamesColumns) && AllDigits(fields[0]) && LooksDecimal(fields[4]) &&
      LooksDecimal(fields[5])) {
    return PlaceInputFormat::kGeoNames;
  }
  return PlaceInputFormat::kCsv;
}

bool ReadJsonPlaces(std::istream& in, const std::string& path, const PlaceRowSink& sink, std::string& error) {
  bool isArray = false;
  // Every element of the top array is taken when it is complete and then
  // dropped from the document.
  nlohmann::json::parser_callback_t take = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    if (depth == 0 && event == nlohmann::json::parse_event_t::array_start) isArray = true;
    // Depth 1 inside the top array is a whole element; nested objects end deeper and stay with
    // their place. A bare scalar element reaches the sink as an empty row. Without isArray, the
    // members of a top-level object would pass for places.
    if (depth == 1 && isArray &&
        (event == nlohmann::json::parse_event_t::object_end || event == nlohmann::json::parse_event_t::value)) {
      sink(RowOf(parsed));
      return false;
    }
    return true;
  };
  nlohmann::json document = nlohmann::json::parse(in, take, false);
  if (document.is_discarded() || !isArray) {
    error = path + " is not a JSON array of places";
    return false;
  }
  return true;
}

bool ReadGeoNamesPlaces(std::istream& in, const PlaceRowSink& sink, std::string& error) {
  long lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() != std::size_t(kGeoNamesColumns)) {
      error = "line " + std::to_string(lineNumber) + " has " + std::to_string(fields.size()) + " columns, GeoNames' tables " +
              std::to_string(kGeoNamesColumns);
      return false;
    }
    PlaceRow row;
    for (const auto& known : kGeoNamesKeys) {
      const std::string& value = fields[std::size_t(known.column)];
      if (!value.empty()) row[known.key] = value;
    }
    // Left in, the marker would read as a height of -9999 for a place without an elevation.
    if (row.count("dem") != 0 && row["dem"] == kGeoNamesNoDem) row.erase("dem");
    sink(row);
  }
  // getline stops alike at the end and on a read error; bad() tells them apart.
  if (in.bad()) {
    error = "cannot read the input";
    return false;
  }
  return true;
}

bool ReadCsvPlaces(const std::string& path, TextDecoder* decoder, const PlaceRowSink& sink, std::string& error) {
  const char* const drivers[] = {"CSV", nullptr};
  // Every column as text: the conversion decides what is a number.
  const char* const options[] = {"AUTODETECT_TYPE=NO", "HEADERS=YES", nullptr};
  formats::VectorDataset dataset = formats::OpenVectorDataset(path, drivers, options);
  if (!dataset || dataset->GetLayerCount() < 1) {
    error = "cannot read " + path + " as CSV";
    return false;
  }
  OGRLayer* layer = dataset->GetLayer(0);
  // Each text is decoded as a complete piece, and copied before GDAL can reuse its buffer.
  auto text = [&](const char* bytes) { return decoder == nullptr ? std::string(bytes) : decoder->ToUtf8(bytes); };
  for (auto& feature : *layer) {
    PlaceRow row;
    for (int i = 0; i < feature->GetFieldCount(); ++i) {
      if (!feature->IsFieldSetAndNotNull(i)) continue;
      std::string value = text(feature->GetFieldAsString(i));
      if (!value.empty()) row[PlaceKeyOf(text(feature->GetFieldDefnRef(i)->GetNameRef()))] = value;
    }
    sink(row);
  }
  return true;
}
