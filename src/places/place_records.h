#pragma once
#include <cstddef>
#include <string>

// The longest text of a field: behind "NAME......: " or "LOCATION..: " it
// still leaves the line of 80 columns some room.
inline constexpr std::size_t kLongestPlaceText = 60;
// The altitudes the place view can show: "#####.##" feet and no more.
inline constexpr double kHighestPlaceAltitudeFeet = 99999.0;
// The longest record the search reads: far more than a record of the layout
// below with every text at its longest (a few hundred bytes), or any
// database of long texts, needs; a file without line ends (or a broken one)
// must not be read into memory whole.
inline constexpr std::size_t kLongestPlaceRecord = 65536;

// The fields of one database record, taken by position: a record that differs
// from the layout is read wrongly but never causes an error. Missing numbers
// are 0, a field without its closing quote runs to the end of the line.
struct CityRecord {
  std::string name;
  float longitude = 0.0f;  // degrees, east positive
  float latitude = 0.0f;   // degrees, north positive
  float altitude = 0.0f;   // feet
};

struct AirportRecord {
  std::string id;
  std::string location;
  float longitude = 0.0f;  // degrees, east positive
  float latitude = 0.0f;   // degrees, north positive
  float altitude = 0.0f;   // feet
  std::string variation;
  std::string runways;
  std::string approaches;
};

// Splits one line of CITIES.DAT ("NAME",LONGITUDE,LATITUDE,ALTITUDE).
CityRecord SplitCityRecord(const std::string& line);
// Splits one line of AIRPORTS.DAT ("ID","LOCATION",LON,LAT,ALT,"VAR","RWY","APP").
AirportRecord SplitAirportRecord(const std::string& line);
