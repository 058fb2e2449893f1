// The search word of menu entries 1B and 1C over PC characters (code page
// 437): case ignored, "?" any character, a plain letter for its accented forms.
#include <gtest/gtest.h>

#include <string>

#include "places/place_word.h"

namespace {

struct WordCase {
  const char* text;  // PC characters
  const char* word;
  int position;      // 1-based, 0 when not found
};

const WordCase kWordCases[] = {
    {"\"Z\x81rich\",8.55", "zurich", 2},         // Zürich
    {"\"Krak\xA2w\",19.9", "krakow", 2},         // Kraków
    {"\"KRAK\xA2W\"", "Krakow", 2},
    {"\"Z\x9ARICH\"", "zurich", 2},              // ZÜRICH
    {"\"Z\x81rich\"", "Z\x81RICH", 2},           // ü typed finds ü ...
    {"\"Z\x9ARICH\"", "z\x81rich", 2},           // ... and Ü
    {"\"Zurich\"", "z\x81rich", 0},              // but not a plain u
    {"\"Sant Juli\x85 de L\x95ria\"", "julia de loria", 7},
    {"\"\x80" "a\x87" "ador\"", "cacador", 2},   // Çaçador
    {"\"Espa\xA4" "a\"", "espana", 2},           // España
    {"\"\x92r\x94\"", "aro", 0},                 // Æ is a letter of its own, not an A
    {"\"Berlin\",13.4", "b?rl?n", 2},
    {"\"Berlin\",13.4", "?erlin", 2},
    {"\"Berlin\",13.4", "??rlin", 2},
    {"\"Berlin\",13.4", "\"B", 1},
    {"\"Berlin\",13.4", "13.4", 10},
    {"\"Berlin\",13.4", "13.45", 0},             // longer than what is left
    {"\"Berlin\",13.4", "?", 1},
    {"ab", "???", 0},
    {"", "a", 0},
    {"x\xFFy", "y", 3},                          // high bytes before the match
    {"\x81\x81\x81\x81\x81\x81\x81\x81\x81u", "uu", 1},
    {"......................u..", "U", 23},      // past a whole word of bytes
    {"................................................................u..", "U", 65},  // past 32 bytes and more
    {"........................................Z\x81rich.........................", "zurich", 41},
    {"..............................................................xyz", "xyz", 63},  // the last start of all
};

TEST(PlaceWord, PlainLettersFindTheirAccentedFormsAndCaseIsIgnored) {
  for (const WordCase& c : kWordCases) {
    EXPECT_EQ(FindPlaceWord(c.text, c.word), c.position) << c.text << " / " << c.word;
  }
}

// The pairs German and the Scandinavian languages write for a letter the
// keyboard lacks find that letter, and still find themselves.
const WordCase kLetterPairCases[] = {
    {"\"N\x81rnberg\",11.07", "nuernberg", 2},     // Nürnberg
    {"\"G\x94teborg\",11.97", "goeteborg", 2},     // Göteborg
    {"\"G\x99TEBORG\"", "GOETEBORG", 2},           // GÖTEBORG
    {"\"M\x81nchen\"", "MUENCHEN", 2},             // München
    {"\"\x92r\x94\"", "aeroe", 2},                // Ærö
    {"\"\x8Flesund\"", "aalesund", 2},             // Ålesund
    {"\"K\x94ln\"", "koeln", 2},                   // Köln
    {"\"Gie\xE1" "en\"", "giessen", 2},             // Gießen
    {"\"Nuernberg\"", "nuernberg", 2},              // the pair as written
    {"\"Nurnberg\"", "nuernberg", 0},               // but not a plain u
    {"\"Hoek van Holland\"", "hoek", 2},
    {"x\"Neu-Ulm\"", "neu", 3},
    {"ab\"D\x81sseldorf\"", "dues?eldorf", 4},    // with "?" beside the pair
    {"\"M\x81nchen\", \"Muenchen\"", "muenchen", 2},  // the first of two spellings
    {"\"Muenchen\", \"M\x81nchen\"", "muenchen", 2},
    {"xxx\"M\x81nchen\", \"Muenchen\"", "uench", 6},
    {"a\x81ue", "?ue", 1},                            // the letter's match begins first and ends later
    {"Aue M\x81nchen", "muench", 5},
};

TEST(PlaceWord, LetterPairsFindTheLetterTheyStandFor) {
  for (const WordCase& c : kLetterPairCases) {
    EXPECT_EQ(FindPlaceWord(c.text, c.word), c.position) << c.text << " / " << c.word;
  }
}

TEST(PlaceWord, KeysFoldAsTheSearchDoes) {
  EXPECT_EQ(PlaceWordKey("Z\x81rich"), PlaceWordKey("ZURICH"));
  EXPECT_EQ(PlaceWordKey("Springfield, US"), "SPRINGFIELD, US");
  EXPECT_NE(PlaceWordKey("\x92r\x94"), PlaceWordKey("Aero"));
}

}  // namespace
