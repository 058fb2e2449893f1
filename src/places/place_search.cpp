#include "places/place_search.h"

#include <vector>

#include "pc/line_input.h"
#include "pc/number_text.h"
#include "pc/screen.h"
#include "places/place_records.h"
#include "shell/list_picker.h"
#include "shell/screen_routines.h"
#include "shell/shared_state.h"
#include "util/file_routines.h"
#include "util/text_routines.h"

namespace {

constexpr int kMatchSlots = 100;  // elements 0 to 99; 1 to pickCount are used
constexpr int kMostRecords = 99;

// The texts and the record layout of one of the two databases.
struct PlaceDatabase {
  const char* fileName;
  const char* missingMessage;
  const char* prompt;
  const char* noneFoundMessage;
  bool airports;
};

const PlaceDatabase kCities{"CITIES.DAT", "CITIES.DAT NOT FOUND", "ENTER SEARCH WORD FOR CITY: ", "NO CITY FOUND",
                            false};
const PlaceDatabase kAirports{"AIRPORTS.DAT", "AIRPORTS.DAT NOT FOUND", "ENTER SEARCH WORD FOR AIRPORT: ",
                              "NO AIRPORT FOUND", true};

// The arrays of one search action; pickItems, which the list picker shows,
// holds the city names or the airport locations.
struct SearchMatches {
  std::vector<float> longitudes = std::vector<float>(kMatchSlots);
  std::vector<float> latitudes = std::vector<float>(kMatchSlots);
  std::vector<float> altitudes = std::vector<float>(kMatchSlots);
  std::vector<std::string> ids = std::vector<std::string>(kMatchSlots);
  std::vector<std::string> variations = std::vector<std::string>(kMatchSlots);
  std::vector<std::string> runways = std::vector<std::string>(kMatchSlots);
  std::vector<std::string> approaches = std::vector<std::string>(kMatchSlots);
};

void StoreMatch(const PlaceDatabase& database, const std::string& line, SearchMatches& matches) {
  const auto at = std::size_t(shared.pickCount);
  if (database.airports) {
    AirportRecord record = SplitAirportRecord(line);
    shared.pickItems[at] = record.location;
    matches.ids[at] = record.id;
    matches.longitudes[at] = record.longitude;
    matches.latitudes[at] = record.latitude;
    matches.altitudes[at] = record.altitude;
    matches.variations[at] = record.variation;
    matches.runways[at] = record.runways;
    matches.approaches[at] = record.approaches;
  } else {
    CityRecord record = SplitCityRecord(line);
    shared.pickItems[at] = record.name;
    matches.longitudes[at] = record.longitude;
    matches.latitudes[at] = record.latitude;
    matches.altitudes[at] = record.altitude;
  }
}

void SelectMatch(const PlaceDatabase& database, const SearchMatches& matches) {
  const auto at = std::size_t(shared.pickResult);
  if (database.airports) {
    shared.airportId = matches.ids[at];
    shared.airportLocation = shared.pickItems[at];
    shared.airportLongitude = matches.longitudes[at];
    shared.airportLatitude = matches.latitudes[at];
    shared.airportAltitude = matches.altitudes[at];
    shared.airportVariation = matches.variations[at];
    shared.airportRunways = matches.runways[at];
    shared.airportApproaches = matches.approaches[at];
  } else {
    shared.cityName = shared.pickItems[at];
    shared.cityLongitude = matches.longitudes[at];
    shared.cityLatitude = matches.latitudes[at];
    shared.cityAltitude = matches.altitudes[at];
  }
}

// One search word: asks for the word and the maximum, searches and offers the
// matches. False when the action is to end (nothing to search for, a choice
// made, or Escape during the search or in the list).
bool SearchOnce(const PlaceDatabase& database, SearchMatches& matches) {
  ClearBottomRow();
  std::string searchWord = TrimBlanks(pc::InputLine(25, 1, database.prompt, pc::LineInputKind::kText));
  ClearBottomRow();
  if (searchWord.empty() || searchWord == "...") return false;

  std::string answer = pc::InputLine(25, 1, "ENTER MAXIMUM NUMBER OF RECORDS (1-99): ",
                                     pc::LineInputKind::kWholeNumber16);
  ClearBottomRow();
  const int maxRecords = Clamp(int(pc::NumericValue(answer)), 1, kMostRecords);

  pc::WriteText(25, 1, "--> SEARCHING");
  shared.pickCount = 0;
  // A playing macro file types its keys ahead: looking for Escape would eat them.
  long tooLong = 0;
  bool escaped = SearchDatabase(
      database.fileName, searchWord, maxRecords, shared.macroActive == 0,
      [&](const std::string& line) {
        ++shared.pickCount;
        StoreMatch(database, line, matches);
      },
      &tooLong);
  if (tooLong != 0) {
    ShowStatusMessage(std::to_string(tooLong) + " RECORD(S) LONGER THAN " + std::to_string(kLongestPlaceRecord) +
                      " BYTES SKIPPED");
  }

  if (shared.pickCount == 0) {
    ShowStatusMessage(database.noneFoundMessage);
  } else {
    ClearBottomRow();
    PickFromList();
    // The list is left only by a choice or by Escape.
    if (shared.pickResult > 0) {
      SelectMatch(database, matches);
    } else {
      escaped = true;
    }
  }
  return shared.pickResult == 0 && !escaped;
}

void SearchPlaces(const PlaceDatabase& database) {
  shared.pickResult = 0;
  if (database.airports) {
    shared.airportLocation.clear();
  } else {
    shared.cityName.clear();
  }
  shared.pickItems.assign(kMatchSlots, std::string());
  shared.pickCount = 0;
  SearchMatches matches;
  if (!FileExists(database.fileName)) {
    ShowStatusMessage(database.missingMessage);
  } else {
    while (SearchOnce(database, matches)) {
    }
  }
  // The arrays live only during the action; pickCount tells how many matches
  // the last search found.
  shared.pickItems.clear();
  shared.redrawMenu = -1;
}

}  // namespace

void SearchCity() { SearchPlaces(kCities); }
void SearchAirport() { SearchPlaces(kAirports); }
