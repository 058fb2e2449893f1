// Splitting the records of the place databases by position, and the records
// mkplaces writes read back as they were written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "places/place_records.h"
#include "places/place_word.h"

namespace {

// Checks both directions of the text layout of a place record: fields taken out of a line by
// position, and records written as such a line. The first two tests split hand-typed lines, cut or
// malformed ones included, and expect empty texts and zeros, never an error. The later ones append
// a record to a byte string, take its CR LF off with OneLine and split the rest again, so that
// writer and splitter are held to one layout.
TEST(PlaceRecordsTest, CityRecords) {
  const struct {
    const char* line;
    const char* name;
    float longitude, latitude, altitude;
  } cases[] = {
      {"\"Berlin\",13.4,52.5,110", "Berlin", 13.4f, 52.5f, 110.0f},
      {"\"  Padded \",-0.5,-33.25,-10", "  Padded ", -0.5f, -33.25f, -10.0f},  // blanks inside the quotes stay
      {"\"Sparse\",1.5", "Sparse", 1.5f, 0.0f, 0.0f},                          // missing numbers are 0
      {"\"Unclosed,1,2,3", "Unclosed,1,2,3", 0.0f, 0.0f, 0.0f},                // the name runs to the end
      {"\"Words\",east,  7.25 ,12abc", "Words", 0.0f, 7.25f, 12.0f},           // the number at a field's start
      {"XOdd\",1,2,3", "Odd", 1.0f, 2.0f, 3.0f},                               // the first character is not looked at
      {"", "", 0.0f, 0.0f, 0.0f},
      {"\"", "", 0.0f, 0.0f, 0.0f},
      {"\"Exp\",1E2,2.5D1,", "Exp", 100.0f, 25.0f, 0.0f},
  };
  // The name is the text from the second character to the next quote, so XOdd",1,2,3 gives Odd,
  // and a line without a closing quote is all name and leaves no numbers. A number is read from
  // the start of its field as far as it goes: east gives 0, 12abc gives 12, and 2.5D1, with D as
  // exponent letter, gives 25.
  for (const auto& c : cases) {
    CityRecord record = SplitCityRecord(c.line);
    EXPECT_EQ(record.name, c.name) << c.line;
    EXPECT_FLOAT_EQ(record.longitude, c.longitude) << c.line;
    EXPECT_FLOAT_EQ(record.latitude, c.latitude) << c.line;
    EXPECT_FLOAT_EQ(record.altitude, c.altitude) << c.line;
  }
}

TEST(PlaceRecordsTest, AirportRecords) {
  AirportRecord full =
      SplitAirportRecord("\"EDDT\",\"BERLIN, TEGEL\",13.29,52.56,122,\"2E\",\"08L/26R, 08R/26L\",\"ILS 26R\"");
  // Splitting at every comma would push the fields after BERLIN, TEGEL one place on, and the
  // longitude would be read from TEGEL.
  EXPECT_EQ(full.id, "EDDT");
  EXPECT_EQ(full.location, "BERLIN, TEGEL");  // quoted texts may hold commas
  EXPECT_FLOAT_EQ(full.longitude, 13.29f);
  EXPECT_FLOAT_EQ(full.latitude, 52.56f);
  EXPECT_FLOAT_EQ(full.altitude, 122.0f);
  EXPECT_EQ(full.variation, "2E");
  EXPECT_EQ(full.runways, "08L/26R, 08R/26L");
  EXPECT_EQ(full.approaches, "ILS 26R");

  // Fewer fields than the layout: whatever the steps give, never an error.
  AirportRecord cut = SplitAirportRecord("\"KXYZ\",\"SOMEWHERE\",-80.5");
  EXPECT_EQ(cut.id, "KXYZ");
  EXPECT_EQ(cut.location, "SOMEWHERE");
  EXPECT_FLOAT_EQ(cut.longitude, -80.5f);
  EXPECT_FLOAT_EQ(cut.latitude, 0.0f);
  EXPECT_FLOAT_EQ(cut.altitude, 0.0f);
  EXPECT_EQ(cut.variation, "");
  EXPECT_EQ(cut.runways, "");
  EXPECT_EQ(cut.approaches, "");

  AirportRecord unclosed = SplitAirportRecord("\"ONLY ID");
  EXPECT_EQ(unclosed.id, "ONLY ID");
  EXPECT_EQ(unclosed.location, "");

  // A city line read as an airport: read wrongly, but read.
  AirportRecord wrong = SplitAirportRecord("\"Berlin\",13.4,52.5,110");
  EXPECT_EQ(wrong.id, "Berlin");
  // The step to the second text passes the comma and one more character, where the opening quote
  // belongs. Here that is the 1 of 13.4, and since no quote follows, the location runs from 3.4 to
  // the end of the line.
  EXPECT_EQ(wrong.location, "3.4,52.5,110");
}

// The line of one record and its CR LF: false when the bytes hold another
// line end, which would split the record.
bool OneLine(const std::string& bytes, std::string& line) {
  // The size is tested first because size() is unsigned: for a single byte, size() - 2 would wrap
  // to a huge position and compare would throw.
  if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0) return false;
  line = bytes.substr(0, bytes.size() - 2);
  return line.find_first_of("\r\n") == std::string::npos;
}

// The byte 0xDB is negative where char is signed, so a writer that blanked controls by testing for
// less than 32 would spoil this text, and the read back would show it.
const std::string kLongestText(kLongestPlaceText, '\xDB');  // a PC block character

TEST(PlaceRecordsTest, CityRecordsReadBackAsWritten) {
  const struct {
    const char* what;
    CityRecordToWrite written;
    const char* line;
    std::string name;  // as read back
    float longitude, latitude, altitude;
  } cases[] = {
      {"plain", {"Berlin", 13.4, 52.5, 110}, "\"Berlin\",13.4,52.5,110", "Berlin", 13.4f, 52.5f, 110},
      {"a comma in the name", {"Washington, D.C.", -77.03637, 38.89511, 22}, "\"Washington, D.C.\",-77.03637,38.89511,22",
       "Washington, D.C.", -77.03637f, 38.89511f, 22},
      {"a double quote becomes an apostrophe", {"The \"Big\" Apple", 0, 0, 0}, "\"The 'Big' Apple\",0,0,0",
       "The 'Big' Apple", 0, 0, 0},
      {"line ends and controls become blanks", {"Two\r\nLines\t", 1, 2, 3}, "\"Two  Lines \",1,2,3", "Two  Lines ", 1, 2, 3},
      {"blanks inside the quotes stay", {" Padded ", 1, 2, 3}, "\" Padded \",1,2,3", " Padded ", 1, 2, 3},
      {"no name", {"", 1, 2, 3}, "\"\",1,2,3", "", 1, 2, 3},
      {"the longest text", {kLongestText, 1, 2, 3}, nullptr, kLongestText, 1, 2, 3},
      {"the corners of the world and the highest altitude", {"Corner", -180, 90, kHighestPlaceAltitudeFeet},
       "\"Corner\",-180,90,99999", "Corner", -180, 90, 99999},
      {"the lowest altitude", {"Deep", 180, -90, -kHighestPlaceAltitudeFeet}, "\"Deep\",180,-90,-99999", "Deep", 180,
       -90, -99999},
      {"five decimals near the meridian", {"East", 179.99999, -89.99999, 0}, "\"East\",179.99999,-89.99999,0", "East",
       179.99999f, -89.99999f, 0},
      {"less than the fifth decimal is 0, never -0", {"Null", -0.000004, 0.000004, -0.4}, "\"Null\",0,0,0", "Null", 0,
       0, 0},
      {"feet are rounded half away from 0", {"Half", 1, 2, -12.5}, "\"Half\",1,2,-13", "Half", 1, 2, -13},
  };
  for (const auto& c : cases) {
    std::string bytes, line;
    AppendCityRecord(c.written, bytes);
    // A failure here ends the whole test, later cases included, since the checks below mean
    // nothing for a record that is not one line.
    ASSERT_TRUE(OneLine(bytes, line)) << c.what;
    // A null line leaves out only the comparison of the exact text; the read back is still
    // checked.
    if (c.line != nullptr) {
      EXPECT_EQ(line, c.line) << c.what;
    }
    CityRecord read = SplitCityRecord(line);
    EXPECT_EQ(read.name, c.name) << c.what;
    EXPECT_FLOAT_EQ(read.longitude, c.longitude) << c.what;
    EXPECT_FLOAT_EQ(read.latitude, c.latitude) << c.what;
    EXPECT_FLOAT_EQ(read.altitude, c.altitude) << c.what;
  }
}

// A city's other names follow the altitude: the split reads the record's
// fields as without them, and the search finds the city by any of them.
TEST(PlaceRecordsTest, OtherNamesStandAfterTheFieldsTheSplitReads) {
  std::string bytes, line;
  // The other names go in as one quoted text, parted by "|". The quotes around M must become
  // apostrophes, or the field would end early.
  AppendCityRecord({"Moscow", 37.61556, 55.75222, 472}, bytes, "Moskva|Moskau|Maskva \"M\"");
  ASSERT_TRUE(OneLine(bytes, line));
  EXPECT_EQ(line, "\"Moscow\",37.61556,55.75222,472,\"Moskva|Moskau|Maskva 'M'\"");
  const CityRecord read = SplitCityRecord(line);
  EXPECT_EQ(read.name, "Moscow");
  EXPECT_FLOAT_EQ(read.longitude, 37.61556f);
  EXPECT_FLOAT_EQ(read.latitude, 55.75222f);
  EXPECT_FLOAT_EQ(read.altitude, 472);
  // The word is looked for in the whole line, since the split name is only Moscow; lower case
  // moskau still meets Moskau.
  EXPECT_NE(FindPlaceWord(line, "moskau"), 0);
}

TEST(PlaceRecordsTest, AirportRecordsReadBackAsWritten) {
  const struct {
    const char* what;
    AirportRecordToWrite written;
    const char* line;
    AirportRecord read;
  } cases[] = {
      {"every field",
       {"EDDT", "Berlin Tegel, Berlin (TXL)", 13.2877, 52.5597, 122, "2E", "08L/26R, 08R/26L", "ILS 26R"},
       "\"EDDT\",\"Berlin Tegel, Berlin (TXL)\",13.2877,52.5597,122,\"2E\",\"08L/26R, 08R/26L\",\"ILS 26R\"",
       {"EDDT", "Berlin Tegel, Berlin (TXL)", 13.2877f, 52.5597f, 122, "2E", "08L/26R, 08R/26L", "ILS 26R"}},
      {"empty texts keep their places", {"X1", "", -1.5, 2.5, 0, "", "", ""}, "\"X1\",\"\",-1.5,2.5,0,\"\",\"\",\"\"",
       {"X1", "", -1.5f, 2.5f, 0, "", "", ""}},
      {"quotes in every text",
       {"\"Q\"", "The \"Field\"", 0, 0, 0, "1\"E", "\"09\"", "ILS\""},
       "\"'Q'\",\"The 'Field'\",0,0,0,\"1'E\",\"'09'\",\"ILS'\"",
       {"'Q'", "The 'Field'", 0, 0, 0, "1'E", "'09'", "ILS'"}},
      {"a line end inside a text", {"LF", "Up\nDown", 0, 0, 0, "", "A\rB", ""}, nullptr,
       {"LF", "Up Down", 0, 0, 0, "", "A B", ""}},
      {"every text at its longest and the limits of the numbers",
       {kLongestText, kLongestText, -179.99999, -89.99999, -kHighestPlaceAltitudeFeet, kLongestText, kLongestText,
        kLongestText},
       nullptr,
       {kLongestText, kLongestText, -179.99999f, -89.99999f, -99999, kLongestText, kLongestText, kLongestText}},
  };
  for (const auto& c : cases) {
    std::string bytes, line;
    AppendAirportRecord(c.written, bytes);
    ASSERT_TRUE(OneLine(bytes, line)) << c.what;
    // The count includes the CR LF, while the reader's limit is on the line alone, so this bound
    // is two bytes stricter than needed. The last case tries it with all five texts at
    // kLongestPlaceText: raising that constant may call for a larger kLongestPlaceRecord.
    EXPECT_LE(bytes.size(), kLongestPlaceRecord) << c.what << ": the search would pass it over";
    if (c.line != nullptr) {
      EXPECT_EQ(line, c.line) << c.what;
    }
    AirportRecord read = SplitAirportRecord(line);
    EXPECT_EQ(read.id, c.read.id) << c.what;
    EXPECT_EQ(read.location, c.read.location) << c.what;
    EXPECT_FLOAT_EQ(read.longitude, c.read.longitude) << c.what;
    EXPECT_FLOAT_EQ(read.latitude, c.read.latitude) << c.what;
    EXPECT_FLOAT_EQ(read.altitude, c.read.altitude) << c.what;
    // These texts are found by position, so an empty one must still be written as a pair of
    // quotes; left out, the text after it would be read in its place.
    EXPECT_EQ(read.variation, c.read.variation) << c.what;
    EXPECT_EQ(read.runways, c.read.runways) << c.what;
    EXPECT_EQ(read.approaches, c.read.approaches) << c.what;
  }
}

}  // namespace
