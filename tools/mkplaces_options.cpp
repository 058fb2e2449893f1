/*
 * Reads the mkplaces command line into MkplacesOptions in a single pass over the words: options
 * that name a key, the other options, and three operands. Key names, formats and types go through
 * PlaceKeyOf, so their case does not matter. On failure the error text is set and the options may
 * already be partly changed, so the caller must not go on with them.
 */
#include "mkplaces_options.h"

#include <cstring>

const char kMkplacesUsage[] =
    "mkplaces cities|airports IN OUT.DAT [--format json|csv|geonames] [--encoding NAME] [--types T1,T2]\n"
    "         [--name KEY] [--id KEY] [--latitude KEY] [--longitude KEY] [--feet KEY | --metres KEY]\n"
    "         [--variation KEY] [--runways KEY] [--approaches KEY]\n"
    "         (IN: a JSON array of objects, CSV with a header line, or GeoNames' tab-separated table;\n"
    "          --types: OurAirports' kinds kept, default medium_airport,large_airport)";

// Changes A to Z only, whatever the locale; the bytes of other UTF-8 letters stay as they are.
std::string PlaceKeyOf(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return name;
}

namespace {

bool ParseFormat(const std::string& text, PlaceInputFormat& format) {
  const struct {
    const char* name;
    PlaceInputFormat format;
  } formats[] = {{"json", PlaceInputFormat::kJson}, {"csv", PlaceInputFormat::kCsv}, {"geonames", PlaceInputFormat::kGeoNames}};
  for (const auto& known : formats) {
    if (PlaceKeyOf(text) == known.name) {
      format = known.format;
      return true;
    }
  }
  return false;
}

// Empty items are skipped but blanks are kept: "a,,B" gives a and b, "," gives an empty set.
std::set<std::string> ListOf(const std::string& text) {
  std::set<std::string> items;
  std::size_t at = 0;
  // At the very end no comma is found and the item is empty; at then becomes size + 1, which ends
  // the loop.
  while (at <= text.size()) {
    std::size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    if (comma > at) items.insert(PlaceKeyOf(text.substr(at, comma - at)));
    at = comma + 1;
  }
  return items;
}

}  // namespace

bool ParseMkplacesOptions(int argc, char** argv, MkplacesOptions& options, std::string& error) {
  const struct {
    const char* option;
    std::vector<std::string> PlaceFieldKeys::*field;
  } keyOptions[] = {{"--name", &PlaceFieldKeys::name},           {"--id", &PlaceFieldKeys::id},
                    {"--latitude", &PlaceFieldKeys::latitude},   {"--longitude", &PlaceFieldKeys::longitude},
                    {"--feet", &PlaceFieldKeys::feet},           {"--metres", &PlaceFieldKeys::metres},
                    {"--variation", &PlaceFieldKeys::variation}, {"--runways", &PlaceFieldKeys::runways},
                    {"--approaches", &PlaceFieldKeys::approaches}};
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // Moves i past the value, so the loop does not read it as a word of its own. The next word is
    // taken whatever it looks like, even with a leading dash.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        error = word + " needs a value";
        return false;
      }
      into = argv[++i];
      return true;
    };
    std::string text;
    bool keyOption = false;
    for (const auto& known : keyOptions) {
      if (word != known.option) continue;
      if (!value(text)) return false;
      // Replaces the whole default list, so a row without this key has no other to fall back on.
      options.keys.*known.field = {PlaceKeyOf(text)};
      // A name the user gives is the only source of the name.
      if (known.field == &PlaceFieldKeys::name) options.keys.asciiName.clear();
      // PlaceOf tries feet before metres, so a default feet key left in place would win over the
      // metres key the user named. If both options are given, the later one clears the earlier.
      if (known.field == &PlaceFieldKeys::feet) options.keys.metres.clear();
      if (known.field == &PlaceFieldKeys::metres) options.keys.feet.clear();
      keyOption = true;
    }
    if (keyOption) continue;
    if (word == "--format") {
      if (!value(text)) return false;
      if (!ParseFormat(text, options.format)) {
        error = "--format takes json, csv or geonames";
        return false;
      }
    } else if (word == "--encoding") {
      if (!value(options.encoding)) return false;
    } else if (word == "--types") {
      if (!value(text)) return false;
      options.types = ListOf(text);
      if (options.types.empty()) {
        error = "--types takes a comma-separated list such as medium_airport,large_airport";
        return false;
      }
    } else if (word.size() > 1 && word[0] == '-') {
      // A lone "-" does not come here; it counts as an operand.
      error = "unknown option " + word;
      return false;
    } else {
      names.push_back(word);
    }
  }
  // Checked after the loop, so options may stand before, between or after the operands.
  if (names.size() != 3 || (names[0] != "cities" && names[0] != "airports")) {
    error = "needs cities or airports, the input and the output database";
    return false;
  }
  options.airports = names[0] == "airports";
  options.input = names[1];
  options.output = names[2];
  return true;
}
