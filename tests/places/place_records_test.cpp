// Splitting the records of the place databases by position.
#include <gtest/gtest.h>

#include <string>

#include "places/place_records.h"

namespace {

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
  EXPECT_EQ(wrong.location, "3.4,52.5,110");
}

}  // namespace
