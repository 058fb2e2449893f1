// Menu entries 1B and 1C: the search of the place databases and the choice of
// a city or an airport.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "places/place_records.h"
#include "places/place_search.h"
#include "places_fixture.h"
#include "state/shared_state.h"
#include "util/keyboard_timer.h"
#include "support/program_state.h"

namespace {

using places_testing::CrLfLines;
using places_testing::PlacesTest;

// Drives the city and airport searches from the keyboard to the selected record. Each test writes
// the databases it needs, queues the keys and then calls SearchCity or SearchAirport, which takes
// them in a fixed order: the word, the maximum number of matches, then a list letter or Escape.
// The outcome is read from the shared state, the lines written to the screen and the status
// messages. Keys must be queued before the call, and one missing or left over shifts the meaning
// of those after it.
const std::vector<std::string> kCities = {
    "\"Hamburg\",10.0,53.55,20",
    "\"berlin\",13.4,52.5,110",
    "\"Potsdam\",13.06,52.4,105",
    "\"Bern\",7.45,46.95,1772",
};

// BERN stands in exactly one line here and in one line of the cities, so the same keys select one
// record from either database.
const std::vector<std::string> kAirports = {
    "\"EDDT\",\"BERLIN TEGEL\",13.29,52.56,122,\"2E\",\"08L/26R 08R/26L\",\"ILS\"",
    "\"LSZB\",\"BERN BELP\",7.5,46.91,1674,\"3E\",\"14/32\",\"VOR\"",
};

class PlaceSearchTest : public PlacesTest {
 protected:
  void SetUp() override {
    // This override replaces the fixture's own SetUp, which therefore has to be called by hand,
    // before the files are written.
    PlacesTest::SetUp();
    machine.WriteFile("CITIES.DAT", CrLfLines(kCities));
    machine.WriteFile("AIRPORTS.DAT", CrLfLines(kAirports));
  }
  // The list items shown (column 10, after their letter), in the order the
  // picker wrote them.
  std::vector<std::string> ListedItems() const {
    std::vector<std::string> items;
    for (const std::string& line : Shown("text ")) {
      int row = 0, column = 0, consumed = 0;
      // %n is not counted in the result of sscanf, hence 2. The blank before it also takes the
      // blanks after the column: in "text 12 10 A. berlin" consumed becomes 11 and the rest is "A.
      // berlin".
      if (std::sscanf(line.c_str(), "text %d %d %n", &row, &column, &consumed) != 2 || column != 10) continue;
      std::string text = line.substr(std::size_t(consumed));
      // The size is tested first so that the letter and the ". " after it exist. An item with an
      // empty name would be left out.
      if (text.size() > 3 && text[0] >= 'A' && text[0] <= 'M' && text.compare(1, 2, ". ") == 0) {
        items.push_back(text.substr(3));
      }
    }
    return items;
  }
};

TEST_F(PlaceSearchTest, WordsMatchWithoutRegardToCaseAndWithWildcards) {
  const char* words[] = {"BERLIN", "berlin", "B?RL?N", "erli"};
  for (const char* word : words) {
    // Emptied so that a selection left from the word before cannot pass for this one's.
    shared.city.name.clear();
    typist.Type(std::string(word) + "\r5\rA");
    SearchCity();
    EXPECT_EQ(shared.city.name, "berlin") << word;
    EXPECT_FLOAT_EQ(shared.city.longitude, 13.4f) << word;
    EXPECT_FLOAT_EQ(shared.city.latitude, 52.5f) << word;
    EXPECT_FLOAT_EQ(shared.city.altitude, 110.0f) << word;
    EXPECT_EQ(shared.pickResult, 1) << word;
    EXPECT_EQ(shared.redrawMenu, -1) << word;
    EXPECT_TRUE(StatusMessages().empty()) << word;
  }
}

TEST_F(PlaceSearchTest, WordsFoundInCoordinatesAndTheMatchesInFileOrder) {
  // "52." is in no name: only the latitudes of Hamburg, Berlin and Potsdam hold it.
  typist.Type("52.\r9\r\x1b");
  SearchCity();
  // The latitudes 52.5 of berlin and 52.4 of Potsdam hold the word; 53.55 and 46.95 do not.
  EXPECT_EQ(shared.pickCount, 2);
  EXPECT_EQ(ListedItems(), (std::vector<std::string>{"berlin", "Potsdam"}));

  testing_support::ResetProgramState();
  typist.Type("52.4\r9\rA");
  SearchCity();
  EXPECT_EQ(shared.city.name, "Potsdam");

  typist.Type("BER\r9\r\x1b");
  SearchCity();
  // Only the last item is compared, so items from earlier lists do not matter. BER is in berlin
  // and Bern, and Bern stands later in the file.
  EXPECT_EQ(ListedItems().back(), "Bern");
  EXPECT_EQ(shared.pickCount, 2);
}

TEST_F(PlaceSearchTest, TheMaximumIsClampedTo1And99) {
  std::vector<std::string> many;
  for (int i = 1; i <= 120; ++i) many.push_back("\"Town " + std::to_string(i) + "\",1.0,2.0,3");
  machine.WriteFile("CITIES.DAT", CrLfLines(many));
  const struct {
    const char* typed;
    int matches;
  } cases[] = {{"0", 1}, {"-7", 1}, {"", 1}, {"1", 1}, {"13", 13}, {"99", 99}, {"150", 99}};
  // There are 120 towns, so the maximum alone decides the count: 0, -7 and an empty answer are
  // raised to 1, and 150 is lowered to 99. Escape then closes the list.
  for (const auto& c : cases) {
    typist.Type(std::string("TOWN\r") + c.typed + "\r\x1b");
    SearchCity();
    EXPECT_EQ(shared.pickCount, c.matches) << c.typed;
    EXPECT_TRUE(typist.AllTyped()) << c.typed;
  }
  // The list shows the first ones, in file order.
  typist.Type("TOWN\r2\rB");
  SearchCity();
  EXPECT_EQ(shared.city.name, "Town 2");
}

TEST_F(PlaceSearchTest, AnEmptyWordOrThreeDotsEndsWithoutSearching) {
  for (const char* typed : {"\r", "   \r", "...\r", " ... \r"}) {
    shared.city.name = "Kept";
    typist.Type(typed);
    SearchCity();
    EXPECT_EQ(shared.city.name, "") << typed;  // emptied when the search starts
    EXPECT_EQ(shared.redrawMenu, -1) << typed;
    // The first Enter must be the only one taken; a prompt for the maximum would find no key
    // waiting.
    EXPECT_TRUE(typist.AllTyped()) << typed;
  }
  EXPECT_TRUE(Shown("ENTER MAXIMUM").empty());
  EXPECT_TRUE(Shown("SEARCHING").empty());
  EXPECT_TRUE(StatusMessages().empty());
}

TEST_F(PlaceSearchTest, NoMatchAsksForANewWord) {
  // After a search without a match both questions are asked again, so the second word needs its
  // own 9.
  typist.Type("PARIS\r9\rBERN\r9\rA");
  SearchCity();
  EXPECT_EQ(StatusMessages(), std::vector<std::string>{"NO CITY FOUND"});
  EXPECT_EQ(shared.city.name, "Bern");
  EXPECT_EQ(Shown("ENTER SEARCH WORD FOR CITY: ").size(), 2u);
}

TEST_F(PlaceSearchTest, EscapeDuringTheSearchOffersTheMatchesFoundSoFar) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 20; ++i) lines.push_back("\"Place " + std::to_string(i) + "\",1.0,2.0,3");
  machine.WriteFile("CITIES.DAT", CrLfLines(lines));
  // The keyboard is looked at before each line: Escape comes before line 4.
  typist.Type("PLACE\r99\r");
  typist.TypeAfterLooks(3, '\x1b');
  typist.Type("C");
  SearchCity();
  EXPECT_EQ(shared.pickCount, 3);
  EXPECT_EQ(ListedItems(), (std::vector<std::string>{"Place 1", "Place 2", "Place 3"}));
  EXPECT_EQ(shared.city.name, "Place 3");
}

TEST_F(PlaceSearchTest, EscapeDuringASearchWithoutMatchesEndsTheAction) {
  std::vector<std::string> lines(20, "\"Nowhere\",1.0,2.0,3");
  lines.push_back("\"Somewhere\",1.0,2.0,3");
  machine.WriteFile("CITIES.DAT", CrLfLines(lines));
  typist.Type("SOMEWHERE\r9\r");
  typist.TypeAfterLooks(5, '\x1b');
  SearchCity();
  EXPECT_EQ(StatusMessages(), std::vector<std::string>{"NO CITY FOUND"});
  // This is the difference from a search that reached the end of the file without a match: there
  // the message is followed by a new prompt, after Escape the action ends.
  EXPECT_EQ(Shown("ENTER SEARCH WORD FOR CITY: ").size(), 1u);  // no new word asked for
  EXPECT_EQ(shared.city.name, "");
  EXPECT_EQ(shared.redrawMenu, -1);
}

TEST_F(PlaceSearchTest, EscapeInTheListEndsTheActionWithNothingSelected) {
  typist.Type("BER\r9\r\x1b");
  SearchCity();
  EXPECT_EQ(shared.pickResult, 0);
  EXPECT_EQ(shared.city.name, "");
  EXPECT_EQ(Shown("ENTER SEARCH WORD FOR CITY: ").size(), 1u);
}

TEST_F(PlaceSearchTest, WhileAMacroPlaysTheKeysTypedAheadAreNotTakenBySearch) {
  std::vector<std::string> lines(30, "\"Other\",1.0,2.0,3");
  lines.push_back("\"Target\",4.0,5.0,6");
  machine.WriteFile("CITIES.DAT", CrLfLines(lines));
  // A macro line stands in the buffer whole, the list's letter included, when
  // the search begins; an Escape typed ahead would not stop it either.
  shared.macroActive = -1;
  // The A has to wait in the buffer while 31 lines are read. A search that looked for Escape by
  // taking a key before each line would swallow it, and the list would have no letter.
  StuffKeys("TARGET\r9\rA");
  SearchCity();
  EXPECT_EQ(shared.city.name, "Target");
  EXPECT_FLOAT_EQ(shared.city.altitude, 6.0f);
}

TEST_F(PlaceSearchTest, MissingDatabasesAreReported) {
  std::filesystem::remove(machine.folder / "CITIES.DAT");
  std::filesystem::remove(machine.folder / "AIRPORTS.DAT");
  shared.city.name = "Old";
  shared.airport.location = "Old";
  SearchCity();
  SearchAirport();
  EXPECT_EQ(StatusMessages(), (std::vector<std::string>{"CITIES.DAT NOT FOUND", "AIRPORTS.DAT NOT FOUND"}));
  EXPECT_EQ(shared.city.name, "");
  EXPECT_EQ(shared.airport.location, "");
  EXPECT_TRUE(Shown("ENTER SEARCH WORD").empty());
  // The failed search must not leave an empty database behind.
  EXPECT_FALSE(std::filesystem::exists(machine.folder / "CITIES.DAT"));
}

TEST_F(PlaceSearchTest, AnEmptyDatabaseHasNoMatch) {
  machine.WriteFile("AIRPORTS.DAT", "");
  // X finds nothing and the word is asked for again; the last Enter answers with an empty word and
  // ends the action.
  typist.Type("X\r9\r\r");
  SearchAirport();
  EXPECT_EQ(StatusMessages(), std::vector<std::string>{"NO AIRPORT FOUND"});
}

TEST_F(PlaceSearchTest, ACityAndAnAirportSelectedOneAfterTheOtherBothStay) {
  typist.Type("BERN\r9\rA");
  SearchCity();
  typist.Type("BERN\r9\rA");
  SearchAirport();
  EXPECT_EQ(shared.city.name, "Bern");
  EXPECT_FLOAT_EQ(shared.city.latitude, 46.95f);
  EXPECT_EQ(shared.airport.id, "LSZB");
  EXPECT_EQ(shared.airport.location, "BERN BELP");
  EXPECT_FLOAT_EQ(shared.airport.longitude, 7.5f);
  EXPECT_FLOAT_EQ(shared.airport.latitude, 46.91f);
  EXPECT_FLOAT_EQ(shared.airport.altitude, 1674.0f);
  EXPECT_EQ(shared.airport.variation, "3E");
  EXPECT_EQ(shared.airport.runways, "14/32");
  EXPECT_EQ(shared.airport.approaches, "VOR");
  EXPECT_EQ(Shown("ENTER SEARCH WORD FOR AIRPORT: ").size(), 1u);

  // A new airport search empties only the airport.
  typist.Type("\r");
  SearchAirport();
  EXPECT_EQ(shared.airport.location, "");
  EXPECT_EQ(shared.city.name, "Bern");
}

}  // namespace

namespace {

TEST_F(PlaceSearchTest, PlainWordsFindAccentedNamesInEitherDatabase) {
  // The accented names lie past the first blocks, which the block scan must
  // not pass over for them.
  std::vector<std::string> cities(400, "\"Other\",1.0,2.0,3");
  cities.push_back("\"Z\x81rich\",8.55,47.37,1385");      // Zürich
  cities.push_back("\"Krak\xA2w, PL\",19.94,50.06,719");  // Kraków
  machine.WriteFile("CITIES.DAT", CrLfLines(cities));
  machine.WriteFile("AIRPORTS.DAT", CrLfLines({"\"LSZH\",\"Z\x9ARICH AIRPORT (ZRH)\",8.55,47.46,1417,\"\",\"\",\"\""}));
  const struct {
    const char* word;
    const char* city;
  } cases[] = {{"zurich", "Z\x81rich"}, {"ZURICH", "Z\x81rich"}, {"z?rich", "Z\x81rich"}, {"krakow", "Krak\xA2w, PL"}};
  for (const auto& c : cases) {
    shared.city.name.clear();
    typist.Type(std::string(c.word) + "\r9\rA");
    SearchCity();
    EXPECT_EQ(shared.city.name, c.city) << c.word;
  }
  typist.Type("zurich\r9\rA");
  SearchAirport();
  EXPECT_EQ(shared.airport.id, "LSZH");
}

// 1B finds a city by the other names its record keeps after the fields,
// and by the pair of plain letters for a letter the keyboard lacks; the
// list and the selected city show the record's one name.
TEST_F(PlaceSearchTest, OtherNamesAndLetterPairsFindTheCityUnderItsOwnName) {
  std::vector<std::string> cities(400, "\"Other\",1.0,2.0,3");
  cities.push_back("\"Moscow\",37.61556,55.75222,472,\"Moskva|Moskau|Maskva\"");
  cities.push_back("\"Athens\",23.72784,37.98376,230,\"Athina|Athena|Atene\"");
  cities.push_back("\"N\x81rnberg\",11.07752,49.45421,1010");  // Nürnberg
  cities.push_back("\"G\x94teborg\",11.96679,57.70716,39");    // Göteborg
  machine.WriteFile("CITIES.DAT", CrLfLines(cities));
  // A typed pair such as ue stands for one byte of the record: nuernberg has nine letters, the
  // stored name eight. The plain u of nurnberg must match the same byte, so a match may be shorter
  // than the word.
  const struct {
    const char* word;
    const char* city;
  } cases[] = {{"moskva", "Moscow"},       {"MOSKAU", "Moscow"},      {"athina", "Athens"},
               {"nuernberg", "N\x81rnberg"}, {"goeteborg", "G\x94teborg"}, {"nurnberg", "N\x81rnberg"}};
  for (const auto& c : cases) {
    shared.city.name.clear();
    typist.Type(std::string(c.word) + "\r9\rA");
    SearchCity();
    EXPECT_EQ(shared.city.name, c.city) << c.word;
  }
  EXPECT_FALSE(Shown("Moscow").empty());
  EXPECT_TRUE(Shown("Moskva").empty()) << "the list shows the record's name only";
}

TEST_F(PlaceSearchTest, ARecordLongerThanTheLimitIsPassedOverWithAMessage) {
  // The text before the nines is 26 bytes long: 21 for the quoted name and 5 for ",1,2,".
  const std::string longest = "\"Target at the limit\",1,2," + std::string(kLongestPlaceRecord - 26, '9');
  ASSERT_EQ(longest.size(), kLongestPlaceRecord);
  machine.WriteFile("CITIES.DAT", CrLfLines({"\"Target one\",1.0,2.0,3", longest + "9 TARGET", longest,
                                             "\"Target two\",4.0,5.0,6"}));
  typist.Type("TARGET\r9\r\x1b");
  SearchCity();
  EXPECT_EQ(ListedItems(), (std::vector<std::string>{"Target one", "Target at the limit", "Target two"}));
  EXPECT_EQ(StatusMessages(),
            std::vector<std::string>{"1 RECORD(S) LONGER THAN " + std::to_string(kLongestPlaceRecord) + " BYTES SKIPPED"});
}

TEST_F(PlaceSearchTest, EscapeStopsTheSearchInsideARecordWithoutLineEnd) {
  // Two megabytes without a line end before the only match: Escape, typed
  // while the search passes over them, ends the action with nothing found.
  machine.WriteFile("CITIES.DAT", std::string(2 << 20, 'x') + "\r\n\"Target\",1.0,2.0,3\r\n");
  typist.Type("TARGET\r9\r");
  // If the keyboard were looked at only once a line, this two-line file would be read through
  // before twenty looks had passed, and Target would be found.
  typist.TypeAfterLooks(20, '\x1b');
  SearchCity();
  EXPECT_EQ(shared.pickCount, 0);
  EXPECT_EQ(StatusMessages(), std::vector<std::string>{"NO CITY FOUND"});
  EXPECT_EQ(Shown("ENTER SEARCH WORD FOR CITY: ").size(), 1u);
}

}  // namespace
