// The coordinate and altitude lines of the place view.
#include <gtest/gtest.h>

#include <string>

#include "host/charset/cp437.h"
#include "places/place_record_lines.h"
#include "menu/preferences.h"
#include "state/shared_state.h"
#include "support/program_state.h"

namespace {

class PlaceRecordLinesTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::ResetProgramState(); }
  void TearDown() override { testing_support::ResetProgramState(); }
};

TEST_F(PlaceRecordLinesTest, CoordinateLines) {
  const struct {
    float latitude;
    const char* line;  // UTF-8: the degree sign is PC character 248
  } latitudes[] = {
      {52.5f, "LATITUDE..: N 52°30.00'"},
      {-33.25f, "LATITUDE..: S 33°15.00'"},
      {5.05f, "LATITUDE..: N 05° 3.00'"},
      {52.99995f, "LATITUDE..: N 52°60.00'"},  // minutes that round up to 60
      {0.0f, "LATITUDE..: N 00° 0.00'"},
      {-0.0f, "LATITUDE..: N 00° 0.00'"},
      {-90.0f, "LATITUDE..: S 90° 0.00'"},
  };
  for (const auto& c : latitudes) EXPECT_EQ(LatitudeLine(c.latitude), host::Utf8ToPc(c.line)) << c.latitude;

  const struct {
    float longitude;
    const char* line;
  } longitudes[] = {
      {13.4f, "LONGITUDE.: E013°24.00'"},
      {-0.5f, "LONGITUDE.: W000°30.00'"},
      {-179.75f, "LONGITUDE.: W179°45.00'"},
      {180.0f, "LONGITUDE.: E180° 0.00'"},
      {5.05f, "LONGITUDE.: E005° 3.00'"},
  };
  for (const auto& c : longitudes) EXPECT_EQ(LongitudeLine(c.longitude), host::Utf8ToPc(c.line)) << c.longitude;
}

TEST_F(PlaceRecordLinesTest, ABrokenRecordsHugeCoordinateIsStillWritten) {
  // A record that holds 1E30 as its latitude shows digits, whatever they are.
  std::string line = LatitudeLine(1e30f);
  EXPECT_EQ(line.substr(0, 14), "LATITUDE..: N ");
  EXPECT_NE(line.find_first_of("0123456789", 14), std::string::npos);
}

TEST_F(PlaceRecordLinesTest, AltitudeInEveryUnit) {
  const struct {
    int unitsMode;
    const char* line;
  } cases[] = {
      {1, "ALTITUDE..:     152.40 METER(S)"},
      {2, "ALTITUDE..:     500.00 FOOT/FEET"},
      {3, "ALTITUDE..:     500.00 FOOT/FEET"},
  };
  for (const auto& c : cases) {
    ApplyUnitsMode(c.unitsMode);
    EXPECT_EQ(AltitudeLine(500.0f), c.line) << c.unitsMode;
  }
  // Wider than the five integer positions: the field keeps its width and
  // shows "%" in its first position.
  ApplyUnitsMode(2);
  EXPECT_EQ(AltitudeLine(123456.0f), "ALTITUDE..:   %3456.00 FOOT/FEET");
  EXPECT_EQ(AltitudeLine(-1410.0f), "ALTITUDE..:   -1410.00 FOOT/FEET");
}

}  // namespace
