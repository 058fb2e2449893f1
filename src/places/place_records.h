#pragma once
#include <string>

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
