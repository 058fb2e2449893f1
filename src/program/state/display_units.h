#pragma once
// The three sets of display units, one row each, for the preferences' picker
// and for the record's start-up values: distances are computed in kilometres,
// speeds arrive in knots, place altitudes are held in feet, and each is
// multiplied by its factor for display.
#include <cstdint>

struct DisplayUnits {
  const char* pickerText;
  const char* altitudeUnitName;
  const char* distanceUnitName;
  const char* speedUnitName;
  double altitudeFactor;
  double distanceFactor;
  double speedFactor;
  // Nautical miles in one distance unit, as the distance grid sizes itself (a
  // minute of arc along a meridian is one nautical mile).
  float gridNauticalMiles;
};

// Metres in a foot: the metric factor of place altitudes (held in feet), and
// what the parser divides a receiver's altitude (metres) by for feet.
inline constexpr double kMetresPerFoot = 0.3048;

// Units modes 1 (metric), 2 (statute) and 3 (nautical), in this order.
inline constexpr DisplayUnits kDisplayUnits[] = {
    {"METRIC UNITS [M & KM & KMH]", "METER(S)", "KILOMETER(S)", "KMH", kMetresPerFoot, 1.0, 1.8518518518518516, 0.54f},
    {"STATUTE UNITS [FT & M & MPH]", "FOOT/FEET", "MILE(S)", "MPH", 1.0, 0.6214, 1.1494252873563218, 0.87f},
    {"NAUTICAL UNITS [FT & NM & KT]", "FOOT/FEET", "NAUTICAL MILE(S)", "KT ", 1.0, 0.54, 1.0, 1.0f},
};
inline constexpr int kUnitsModeCount = 3;

// The units every run starts with: statute.
inline constexpr std::int16_t kStartUnitsMode = 2;

constexpr const DisplayUnits& UnitsOfMode(int unitsMode) { return kDisplayUnits[unitsMode - 1]; }
