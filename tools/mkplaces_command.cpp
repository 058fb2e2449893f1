// mkplaces cities|airports IN OUT.DAT: a list of places (a JSON array of
// objects, or CSV with a header line) written as the program's city or airport
// database: quoted texts, longitude before latitude, altitude in feet, CR LF.
#include <gdal.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "formats/vector_dataset.h"
#include "host/output_file.h"
#include "mkplaces_texts.h"
#include "shell/display_units.h"
#include "tool_arguments.h"
#include "tool_commands.h"

namespace {

const char kUsage[] =
    "mkplaces cities|airports IN OUT.DAT [--name KEY] [--id KEY] [--latitude KEY] [--longitude KEY]\n"
    "         [--feet KEY | --metres KEY] [--variation KEY] [--runways KEY] [--approaches KEY]\n"
    "         (IN: a JSON array of objects, or CSV with a header line)";

void Fail(const std::string& text) { std::fprintf(stderr, "terrix-tool mkplaces: %s\n", text.c_str()); }

// One place of the input: its values by lower-case key, as text.
using Row = std::map<std::string, std::string>;

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return text;
}

// Where each field comes from: the key the user named, or the first of the
// usual names that the input has. Altitudes in keys without a unit are metres,
// as GeoNames gives them; OurAirports names its feet.
struct FieldKeys {
  std::vector<std::string> name = {"name", "city", "location", "asciiname", "airport"};
  std::vector<std::string> id = {"ident", "icao", "icao_code", "gps_code", "code", "id"};
  std::vector<std::string> latitude = {"latitude", "lat", "latitude_deg", "y"};
  std::vector<std::string> longitude = {"longitude", "lon", "lng", "long", "longitude_deg", "x"};
  std::vector<std::string> feet = {"elevation_ft", "altitude_ft", "alt_ft", "elevation_feet", "altitude_feet"};
  std::vector<std::string> metres = {"elevation_m", "altitude_m", "elevation", "altitude", "dem"};
  std::vector<std::string> variation = {"variation", "magnetic_variation", "magvar"};
  std::vector<std::string> runways = {"runways"};
  std::vector<std::string> approaches = {"approaches"};
};

const std::string* Find(const Row& row, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    auto found = row.find(key);
    if (found != row.end()) return &found->second;
  }
  return nullptr;
}

// The whole text as a finite number, or nothing.
std::optional<double> NumberOf(const std::string* text) {
  if (text == nullptr) return std::nullopt;
  const char* start = text->c_str();
  while (*start == ' ') ++start;
  char* end = nullptr;
  double value = std::strtod(start, &end);
  if (end == start) return std::nullopt;
  while (*end == ' ') ++end;
  if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Degrees with up to five decimals (about a metre), no trailing zeros.
std::string CoordinateText(double degrees) {
  char text[64];
  std::snprintf(text, sizeof text, "%.5f", degrees);
  std::string result = text;
  while (result.back() == '0') result.pop_back();
  if (result.back() == '.') result.pop_back();
  if (result == "-0") result = "0";
  return result;
}

// Each place of the input is handed on as soon as it is read, so that a list
// of a hundred thousand places never stands in memory whole.
using RowSink = std::function<void(const Row&)>;

Row RowOf(const nlohmann::json& item) {
  Row row;
  if (!item.is_object()) return row;
  for (const auto& [key, value] : item.items()) {
    if (value.is_string()) {
      row[Lower(key)] = value.get<std::string>();
    } else if (value.is_number()) {
      row[Lower(key)] = value.dump();
    }
  }
  return row;
}

bool ReadJsonRows(const std::string& path, const RowSink& sink, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  bool isArray = false;
  // Every element of the top array is taken when it is complete and then
  // dropped from the document.
  nlohmann::json::parser_callback_t take = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    if (depth == 0 && event == nlohmann::json::parse_event_t::array_start) isArray = true;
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

bool ReadCsvRows(const std::string& path, const RowSink& sink, std::string& error) {
  const char* const drivers[] = {"CSV", nullptr};
  // Every column as text: the conversion below decides what is a number.
  const char* const options[] = {"AUTODETECT_TYPE=NO", "HEADERS=YES", nullptr};
  formats::VectorDataset dataset = formats::OpenVectorDataset(path, drivers, options);
  if (!dataset || dataset->GetLayerCount() < 1) {
    error = "cannot read " + path + " as CSV";
    return false;
  }
  OGRLayer* layer = dataset->GetLayer(0);
  for (auto& feature : *layer) {
    Row row;
    for (int i = 0; i < feature->GetFieldCount(); ++i) {
      if (feature->IsFieldSetAndNotNull(i)) row[Lower(feature->GetFieldDefnRef(i)->GetNameRef())] = feature->GetFieldAsString(i);
    }
    sink(row);
  }
  return true;
}

bool EndsWithCsv(const std::string& path) {
  return path.size() >= 4 && Lower(path.substr(path.size() - 4)) == ".csv";
}

// Texts longer than this would run off the 80 columns behind "NAME......: ".
constexpr std::size_t kLongestText = 60;

struct Counts {
  long read = 0;
  long written = 0;
  long mapped = 0;   // records with a text spelt differently
  long dropped = 0;  // records without a usable position or name
};

std::string QuotedText(const std::string* utf8, bool& changed) {
  bool textChanged = false;
  std::string text = utf8 == nullptr ? std::string() : PlaceText(*utf8, kLongestText, textChanged);
  changed = changed || textChanged;
  return "\"" + text + "\"";
}

// The record line of one place, or nothing when it cannot make one.
std::optional<std::string> RecordOf(const Row& row, const FieldKeys& keys, bool airports, bool& changed) {
  std::optional<double> latitude = NumberOf(Find(row, keys.latitude));
  std::optional<double> longitude = NumberOf(Find(row, keys.longitude));
  if (!latitude || !longitude || std::fabs(*latitude) > 90.0 || std::fabs(*longitude) > 180.0) return std::nullopt;
  double feet = 0.0;
  if (std::optional<double> value = NumberOf(Find(row, keys.feet))) {
    feet = *value;
  } else if (std::optional<double> metres = NumberOf(Find(row, keys.metres))) {
    feet = *metres / kMetresPerFoot;
  }
  const std::string numbers =
      CoordinateText(*longitude) + "," + CoordinateText(*latitude) + "," + std::to_string(std::lround(feet));

  std::string name = QuotedText(Find(row, keys.name), changed);
  if (name == "\"\"") return std::nullopt;
  if (!airports) return name + "," + numbers;
  std::string id = QuotedText(Find(row, keys.id), changed);
  if (id == "\"\"") return std::nullopt;
  return id + "," + name + "," + numbers + "," + QuotedText(Find(row, keys.variation), changed) + "," +
         QuotedText(Find(row, keys.runways), changed) + "," + QuotedText(Find(row, keys.approaches), changed);
}

int RunMkplacesCommand(int wholeArgc, char** wholeArgv) {
  tool_arguments::SplitArguments split(wholeArgc, wholeArgv);
  const int argc = split.argc();
  char** const argv = split.argv();
  FieldKeys keys;
  std::vector<std::string> arguments;
  const struct {
    const char* option;
    std::vector<std::string> FieldKeys::*field;
  } keyOptions[] = {{"--name", &FieldKeys::name},           {"--id", &FieldKeys::id},
                    {"--latitude", &FieldKeys::latitude},   {"--longitude", &FieldKeys::longitude},
                    {"--feet", &FieldKeys::feet},           {"--metres", &FieldKeys::metres},
                    {"--variation", &FieldKeys::variation}, {"--runways", &FieldKeys::runways},
                    {"--approaches", &FieldKeys::approaches}};
  for (int i = 1; i < argc; ++i) {
    bool isOption = false;
    for (const auto& keyOption : keyOptions) {
      if (std::strcmp(argv[i], keyOption.option) == 0 && i + 1 < argc) {
        keys.*keyOption.field = {Lower(argv[++i])};
        if (keyOption.field == &FieldKeys::feet) keys.metres.clear();
        if (keyOption.field == &FieldKeys::metres) keys.feet.clear();
        isOption = true;
      }
    }
    if (isOption) continue;
    if (std::strncmp(argv[i], "--", 2) == 0) {
      Fail(std::string("unknown option ") + argv[i]);
      std::fprintf(stderr, "usage: terrix-tool %s\n", kUsage);
      return 2;
    }
    arguments.push_back(argv[i]);
  }
  std::string usageError;
  if (arguments.size() != 3 || (arguments[0] != "cities" && arguments[0] != "airports")) {
    usageError = "needs cities or airports, the list to read and the database to write";
  } else {
    tool_arguments::RefuseStandardOutput(arguments[2], "the summary goes there", usageError);
  }
  if (!usageError.empty()) return tool_arguments::UsageError("mkplaces", kUsage, usageError);
  if (!tool_arguments::CheckInput(arguments[1], usageError)) return tool_arguments::Failure("mkplaces", usageError);
  const bool airports = arguments[0] == "airports";
  const std::string& inPath = arguments[1];
  const std::string& outPath = arguments[2];

  Counts counts;
  std::string bytes;
  auto convert = [&](const Row& row) {
    ++counts.read;
    bool changed = false;
    std::optional<std::string> record = RecordOf(row, keys, airports, changed);
    if (!record) {
      ++counts.dropped;
      return;
    }
    if (changed) ++counts.mapped;
    bytes += *record + "\r\n";
    ++counts.written;
  };
  std::string error;
  if (!(EndsWithCsv(inPath) ? ReadCsvRows(inPath, convert, error) : ReadJsonRows(inPath, convert, error))) {
    Fail(error);
    return 1;
  }

  if (!host::WriteOutputFile(outPath, bytes, error)) {
    Fail(tool_arguments::CannotWrite(error));
    return 1;
  }
  std::printf("mkplaces: %ld of %ld places written to %s; %ld with texts respelt, %ld dropped without a position or name\n",
              counts.written, counts.read, outPath.c_str(), counts.mapped, counts.dropped);
  return 0;
}

const ToolCommandRegistration kMkplaces{"mkplaces", kUsage, RunMkplacesCommand};

}  // namespace
