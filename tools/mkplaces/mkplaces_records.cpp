/*
 * Turns rows of keyed text into city or airport records appended to the caller's buffer, and puts
 * the counts of a run into words. Both passes rest on PlaceOf, which checks a row and fills a
 * Place; Add then hands that to AddCity or AddAirport, while CountName only notes the name. Field
 * spells the texts and raises four flags for the current row; PlaceOf clears them, and the two
 * writers add them to the counts once the record is appended. AddCity asks the shared names
 * whether a name needs its country, so counting must be finished before the first city is added.
 */
#include "mkplaces/mkplaces_records.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <unordered_map>

#include "mkplaces/mkplaces_other_names.h"
#include "place_texts.h"
#include "places/place_records.h"
#include "places/place_word.h"
#include "state/display_units.h"

namespace {

// The order of the keys is their priority, and a key that is present wins even when its value is
// empty. The pointer leads into the row and lasts no longer than it.
const std::string* Find(const PlaceRow& row, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    auto found = row.find(key);
    if (found != row.end()) return &found->second;
  }
  return nullptr;
}

// A decimal number, blanks around it allowed: no hexadecimal, no "inf" or
// "nan", nothing after it.
std::optional<double> DecimalNumber(const std::string* text) {
  if (text == nullptr) return std::nullopt;
  std::size_t first = text->find_first_not_of(' ');
  std::size_t last = text->find_last_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const std::string number = text->substr(first, last - first + 1);
  std::size_t at = 0;
  auto digits = [&] {
    std::size_t start = at;
    while (at < number.size() && number[at] >= '0' && number[at] <= '9') ++at;
    return at - start;
  };
  if (at < number.size() && (number[at] == '+' || number[at] == '-')) ++at;
  std::size_t whole = digits();
  std::size_t fraction = 0;
  if (at < number.size() && number[at] == '.') {
    ++at;
    fraction = digits();
  }
  // One digit on either side of the point is enough: "5." and ".5" pass, "." and "-" do not.
  if (whole + fraction == 0) return std::nullopt;
  if (at < number.size() && (number[at] == 'e' || number[at] == 'E')) {
    ++at;
    if (at < number.size() && (number[at] == '+' || number[at] == '-')) ++at;
    if (digits() == 0) return std::nullopt;
  }
  if (at != number.size()) return std::nullopt;
  double value = std::strtod(number.c_str(), nullptr);
  // Digits alone do not keep a value in range: "1e999" has the right form, but strtod gives
  // infinity for it.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// The first of the keys that holds a decimal number.
std::optional<double> FirstNumber(const PlaceRow& row, const std::vector<std::string>& keys) {
  // Unlike Find, a key whose value is empty or no number does not end the search: with "" under
  // the first key and "35" under the second, the result is 35.
  for (const std::string& key : keys) {
    auto found = row.find(key);
    if (found == row.end()) continue;
    if (std::optional<double> value = DecimalNumber(&found->second)) return value;
  }
  return std::nullopt;
}

// The room a town takes in an airport's location at most, so that the
// airport's own name keeps the larger part.
constexpr std::size_t kLongestTown = kLongestPlaceText / 2;
// An airport's ending takes at most 2 + kLongestTown for the town and 2 + 8 + 1 for the code, so
// kLongestTown + 13 characters. Raising either limit must keep that below kLongestPlaceText.
constexpr std::size_t kLongestCode = 8;

// The text cut so that the ending (shorter than a field) still fits the field.
std::string WithEnding(const std::string& text, const std::string& ending, bool& cut) {
  // The subtraction is unsigned: an ending longer than the field would wrap round to a huge limit
  // instead of a small one.
  return CutPlaceText(text, kLongestPlaceText - ending.size(), cut) + ending;
}

}  // namespace

// A missing value gives an empty text and leaves the flags alone. Otherwise the flags of the
// spelling finally returned are joined to those the row has already, so a later field never clears
// what an earlier one raised.
std::string PlaceRecordMaker::Field(const PlaceRow& row, const std::string* utf8, bool name, std::string* nameAsGiven) {
  if (utf8 == nullptr) return std::string();
  PlaceSpelling spelling = SpellPlaceText(*utf8, kLongestPlaceText);
  if (name && spelling.respelt && HasNonLatinLetters(*utf8)) {
    // The source's own Latin spelling reads better than a transliteration;
    // the name as given stays findable among the other names.
    if (const std::string* ascii = Find(row, options_.keys.asciiName)) {
      PlaceSpelling asciiSpelling = SpellPlaceText(*ascii, kLongestPlaceText);
      // An ASCII name that spells to nothing is passed over, and the transliteration stands.
      if (!asciiSpelling.text.empty()) {
        if (nameAsGiven != nullptr) *nameAsGiven = *utf8;
        // Set by hand, since plain ASCII may come through the spelling unchanged, yet the record
        // does not carry the name as given.
        asciiSpelling.respelt = true;
        spelling = asciiSpelling;
      }
    }
  }
  respelt_ = respelt_ || spelling.respelt;
  cut_ = cut_ || spelling.cut;
  unspelt_ = unspelt_ || !spelling.unspelt.empty();
  marked_ = marked_ || spelling.marked;
  return spelling.text;
}

// The checks run in a fixed order and the first that fails counts the row, so a refused row is
// counted under one reason only. After false, the place may be partly filled and must not be used.
bool PlaceRecordMaker::PlaceOf(const PlaceRow& row, Place& place) {
  const PlaceFieldKeys& keys = options_.keys;
  if (options_.airports) {
    const std::string* type = Find(row, keys.type);
    // A row without a type is kept; one that has a type, even an empty one, must match an entry
    // exactly.
    if (type != nullptr && options_.types.count(*type) == 0) {
      ++counts_.leftOutByType;
      return false;
    }
  }
  std::optional<double> latitude = FirstNumber(row, keys.latitude);
  std::optional<double> longitude = FirstNumber(row, keys.longitude);
  if (!latitude || !longitude) {
    ++counts_.noPosition;
    return false;
  }
  if (std::fabs(*latitude) > 90.0 || std::fabs(*longitude) > 180.0) {
    ++counts_.positionOutOfRange;
    return false;
  }
  // Feet win over metres, and a row with neither lies at 0. At 0.3048 metres to the foot, 304.8
  // metres become 1000 feet.
  double feet = 0.0;
  if (std::optional<double> value = FirstNumber(row, keys.feet)) {
    feet = *value;
  } else if (std::optional<double> metres = FirstNumber(row, keys.metres)) {
    feet = *metres / kMetresPerFoot;
  }
  if (!(std::fabs(feet) <= kHighestPlaceAltitudeFeet)) {
    ++counts_.altitudeOutOfRange;
    return false;
  }
  // Cleared before the name is spelt, so that nothing from the row before is counted for this one.
  respelt_ = cut_ = unspelt_ = marked_ = false;
  place.nameAsGiven.clear();
  place.name = Field(row, Find(row, keys.name), true, &place.nameAsGiven);
  if (place.name.empty()) {
    ++counts_.noName;
    return false;
  }
  place.longitude = *longitude;
  place.latitude = *latitude;
  place.feet = feet;
  return true;
}

void PlaceRecordMaker::CountName(const PlaceRow& row) {
  // The same rows as Add writes; what they lack is counted there.
  const PlaceCounts kept = counts_;
  Place place;
  if (PlaceOf(row, place)) {
    const std::string* country = Find(row, options_.keys.country);
    // Key and country must be formed as AddCity forms them, or its questions would miss what was
    // counted here. A row without a country counts under the empty one.
    sharedNames_.Count(PlaceWordKey(place.name), country == nullptr ? std::string() : *country);
  }
  counts_ = kept;
}

void PlaceRecordMaker::Add(const PlaceRow& row) {
  // Counted before the checks, so that read equals written plus left out by type plus the dropped.
  ++counts_.read;
  Place place;
  if (!PlaceOf(row, place)) return;
  if (options_.airports) {
    AddAirport(row, place);
  } else {
    AddCity(row, place);
  }
}

// A name shared by several places gets its country, and where the country
// holds several of them too, the country's first division (US-IL): what
// people write after a town's name to say which one they mean.
void PlaceRecordMaker::AddCity(const PlaceRow& row, const Place& place) {
  // Longitude comes first; both are doubles, so a swap would compile unnoticed.
  CityRecordToWrite city{place.name, place.longitude, place.latitude, place.feet};
  const std::string* country = Find(row, options_.keys.country);
  const std::string nameKey = PlaceWordKey(place.name);
  if (country != nullptr && !country->empty() && sharedNames_.NameShared(nameKey)) {
    std::string where = *country;
    const std::string* region = Find(row, options_.keys.region);
    if (region != nullptr && !region->empty() && sharedNames_.SharedInCountry(nameKey, *country)) where += "-" + *region;
    bool cut = false;
    // For Springfield in US and IL, shared within the country too, the ending is ", US-IL": 7
    // characters, which leaves the name kLongestPlaceText - 7.
    city.name = WithEnding(city.name, ", " + CutPlaceText(SpellPlaceText(where, kLongestPlaceText).text, kLongestTown, cut), cut);
    ++counts_.toldApart;
    counts_.cut += cut;
  }
  std::vector<std::string> otherNames;
  if (!place.nameAsGiven.empty()) otherNames.push_back(place.nameAsGiven);
  if (const std::string* others = Find(row, options_.keys.otherNames)) {
    for (std::string& other : CommaSeparatedNames(*others)) otherNames.push_back(std::move(other));
  }
  // Compared with the bare name, not with city.name, which may carry a country by now.
  const std::string otherNamesText = OtherNamesText(place.name, otherNames);
  counts_.withOtherNames += !otherNamesText.empty();
  AppendCityRecord(city, out_, otherNamesText);
  // For a city these flags speak of the name alone; respelling in the country, region or other
  // names does not raise them.
  counts_.respelt += respelt_;
  counts_.cut += cut_;
  counts_.unspelt += unspelt_;
  counts_.marked += marked_;
  ++counts_.written;
}

void PlaceRecordMaker::AddAirport(const PlaceRow& row, const Place& place) {
  const PlaceFieldKeys& keys = options_.keys;
  std::string id = Field(row, Find(row, keys.id), false);
  if (id.empty()) {
    ++counts_.noId;
    return;
  }
  // The town and the IATA code are how travellers name an airport: both
  // are in the location, which the search reads with the rest of the line.
  std::string town = Field(row, Find(row, keys.town), false);
  std::string iata = Field(row, Find(row, keys.iata), false);
  // A long name gives way to them.
  std::string ending;
  // The town is added only where FindPlaceWord gives 0 for it. Town London and code LHR then make
  // ", London (LHR)", 14 characters that the name has to leave free; without the town only "
  // (LHR)" remains.
  if (!town.empty() && FindPlaceWord(place.name, town) == 0) ending = ", " + CutPlaceText(town, kLongestTown, cut_);
  if (!iata.empty()) ending += " (" + CutPlaceText(iata, kLongestCode, cut_) + ")";
  const std::string location = WithEnding(place.name, ending, cut_);
  std::string variation = Field(row, Find(row, keys.variation), false);
  std::string runways = Field(row, Find(row, keys.runways), false);
  std::string approaches = Field(row, Find(row, keys.approaches), false);
  AppendAirportRecord({id, location, place.longitude, place.latitude, place.feet, variation, runways, approaches}, out_);
  // Read after the last Field call, since each of them can still raise a flag. A flag adds one to
  // its count, however many texts of the airport changed.
  counts_.respelt += respelt_;
  counts_.cut += cut_;
  counts_.unspelt += unspelt_;
  counts_.marked += marked_;
  ++counts_.written;
}

namespace {

// ", 3 without a position" for each count that is not 0.
std::string CountList(const std::vector<std::pair<long, const char*>>& counts) {
  std::string text;
  for (const auto& [count, what] : counts) {
    if (count == 0) continue;
    // The comma depends on the text so far, not on the position in the list: counts 0, 3, 0, 2
    // give two entries with one comma between them.
    text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + what;
  }
  return text;
}

}  // namespace

// Empty when nothing was dropped. Rows left out by type are not among these reasons; PlaceSummary
// lists them with the changes.
std::string DroppedReasons(const PlaceCounts& counts) {
  // CountList takes plain pointers, so the text needs a variable that outlives the call.
  const std::string altitudeText = "with an altitude beyond " + std::to_string(long(kHighestPlaceAltitudeFeet)) + " feet";
  return CountList({{counts.noPosition, "without a position"},
                    {counts.positionOutOfRange, "with a position outside -90..90, -180..180"},
                    {counts.altitudeOutOfRange, altitudeText.c_str()},
                    {counts.noName, "without a name"},
                    {counts.noId, "without an identifier"}});
}

std::string PlaceSummary(const PlaceCounts& counts, const std::string& outPath, const std::string& encoding) {
  std::string text = "mkplaces: " + std::to_string(counts.written) + " of " + std::to_string(counts.read) +
                     " places written to " + outPath + " (read as " + encoding + ")";
  const std::string cutText = "cut to " + std::to_string(kLongestPlaceText) + " characters";
  std::string changes = CountList({{counts.respelt, "respelt in Latin letters"},
                                   {counts.cut, cutText.c_str()},
                                   {counts.toldApart, "told apart by their country or region"},
                                   {counts.withOtherNames, "with other names kept for the search"},
                                   {counts.marked, "with quotes or control characters replaced"},
                                   {counts.unspelt, "with characters that have no Latin spelling left out"},
                                   {counts.leftOutByType, "left out by their type"}});
  if (!changes.empty()) text += "; " + changes;
  std::string dropped = DroppedReasons(counts);
  text += "; dropped: " + (dropped.empty() ? std::string("none") : dropped);
  return text;
}
