#include "places/place_search.h"

#include <vector>

#include "pc/language/line_input.h"
#include "pc/language/number_text.h"
#include "pc/bios/screen.h"
#include "places/place_records.h"
#include "screen/list_picker.h"
#include "screen/screen_routines.h"
#include "state/shared_state.h"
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

// The records of one search action, each at the index of its text in
// pickItems, which the list picker shows: the city names or the airport
// locations.
struct SearchMatches {
  std::vector<CityRecord> cities = std::vector<CityRecord>(kMatchSlots);
  std::vector<AirportRecord> airports = std::vector<AirportRecord>(kMatchSlots);
};

void StoreMatch(const PlaceDatabase& database, const std::string& line, SearchMatches& matches) {
  const auto at = std::size_t(shared.pickCount);
  if (database.airports) {
    matches.airports[at] = SplitAirportRecord(line);
    shared.pickItems[at] = matches.airports[at].location;
  } else {
    matches.cities[at] = SplitCityRecord(line);
    shared.pickItems[at] = matches.cities[at].name;
  }
}

void SelectMatch(const PlaceDatabase& database, const SearchMatches& matches) {
  const auto at = std::size_t(shared.pickResult);
  if (database.airports) {
    shared.airport = matches.airports[at];
  } else {
    shared.city = matches.cities[at];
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
    shared.airport.location.clear();
  } else {
    shared.city.name.clear();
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
