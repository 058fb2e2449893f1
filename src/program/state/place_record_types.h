#pragma once
#include <string>

// The fields of a record of the place databases (CITIES.DAT, AIRPORTS.DAT;
// places/place_records.h has their layout), kept in the shared state for the
// selected city and airport. The program keeps the numbers in single
// precision, as it reads them; mkplaces writes them from the source's own.
template <typename Number>
struct BasicCityRecord {
  std::string name;
  Number longitude = 0;  // degrees, east positive
  Number latitude = 0;   // degrees, north positive
  Number altitude = 0;   // feet
};

template <typename Number>
struct BasicAirportRecord {
  std::string id;
  std::string location;
  Number longitude = 0;  // degrees, east positive
  Number latitude = 0;   // degrees, north positive
  Number altitude = 0;   // feet
  std::string variation;
  std::string runways;
  std::string approaches;
};

using CityRecord = BasicCityRecord<float>;
using AirportRecord = BasicAirportRecord<float>;
using CityRecordToWrite = BasicCityRecord<double>;
using AirportRecordToWrite = BasicAirportRecord<double>;
