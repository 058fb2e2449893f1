/*
 * Turns the command line of mkplaces into a MkplacesOptions. The caller's options are changed in
 * place as each argument is met, so what is not named keeps its default, and after a false return
 * they may be half filled. Operands are gathered apart and checked last, which lets them stand
 * anywhere among the options. Keys named here and keys found in the input go through the same
 * PlaceKeyOf, so that the two match.
 */
#include "mkplaces/mkplaces_options.h"

#include "tool_arguments.h"

#include <cstring>

const char kMkplacesUsage[] =
    "mkplaces cities|airports IN OUT.DAT [--format json|csv|geonames] [--encoding NAME] [--types T1,T2]\n"
    "         [--name KEY] [--id KEY] [--latitude KEY] [--longitude KEY] [--feet KEY | --metres KEY]\n"
    "         [--variation KEY] [--runways KEY] [--approaches KEY]\n"
    "         (IN: a JSON array of objects, CSV with a header line, or GeoNames' tab-separated table;\n"
    "          --types: OurAirports' kinds kept, default medium_airport,large_airport)";

std::string PlaceKeyOf(std::string name) {
  // Only ASCII letters change, whatever the locale, so the bytes of a multi-byte UTF-8 character
  // pass untouched.
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return name;
}

namespace {

// Case does not count, so "CSV" is taken as csv. An unknown name leaves `format` as it was, and
// kByContent cannot be named.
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

std::set<std::string> ListOf(const std::string& text) {
  std::set<std::string> items;
  std::size_t at = 0;
  // Empty items are dropped: in "A,,b" the search from 2 finds the comma at 2 and inserts nothing,
  // so the result is "a" and "b". The step past text.size() ends the loop.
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
  tool_arguments::ArgumentReader arguments(argc, argv);
  std::vector<std::string> names;
  while (arguments.Next()) {
    bool keyOption = false;
    for (const auto& known : keyOptions) {
      if (!arguments.Is(known.option)) continue;
      keyOption = true;
      const auto text = arguments.Value();
      if (!text) break;
      // The named key replaces the whole list of usual names, so none of them is tried when the
      // input lacks it.
      options.keys.*known.field = {PlaceKeyOf(*text)};
      // A name the user gives is the only source of the name.
      if (known.field == &PlaceFieldKeys::name) options.keys.asciiName.clear();
      // Feet and metres exclude each other and the later option wins: --feet A --metres B leaves
      // only b, taken as metres.
      if (known.field == &PlaceFieldKeys::feet) options.keys.metres.clear();
      if (known.field == &PlaceFieldKeys::metres) options.keys.feet.clear();
      break;
    }
    if (keyOption) continue;
    if (arguments.Is("--format")) {
      const auto text = arguments.Value();
      if (text && !ParseFormat(*text, options.format)) arguments.Fail("--format takes json, csv or geonames");
    } else if (arguments.Is("--encoding")) {
      if (const auto text = arguments.Value()) options.encoding = *text;
    } else if (arguments.Is("--types")) {
      if (const auto text = arguments.Value()) {
        options.types = ListOf(*text);
        if (options.types.empty()) {
          arguments.Fail("--types takes a comma-separated list such as medium_airport,large_airport");
        }
      }
    } else if (arguments.IsOperand()) {
      names.push_back(arguments.Current());
    } else {
      arguments.Unknown();
    }
  }
  if (!arguments.Finish(error)) return false;
  // The count is tested first, so names[0] is read only when it exists.
  if (names.size() != 3 || (names[0] != "cities" && names[0] != "airports")) {
    error = "needs cities or airports, the input and the output database";
    return false;
  }
  options.airports = names[0] == "airports";
  options.input = names[1];
  options.output = names[2];
  return true;
}
