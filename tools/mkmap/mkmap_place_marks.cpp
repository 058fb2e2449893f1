/*
 * Reads a place database line by line, splits each line as an airport's or a city's record, and
 * appends the places inside the bounds. What the list held before stays, so several files can be
 * gathered in one.
 */
#include "mkmap/mkmap_place_marks.h"

#include <sstream>

#include "places/place_records.h"
#include "tool_arguments.h"

bool ReadPlaceMarks(const std::string& path, const formats::LatLonBounds& bounds,
                    std::vector<std::pair<double, double>>& places, std::string& error) {
  std::string text;
  if (!tool_arguments::ReadInput(path, text, error)) return false;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // An airport's record has a second text ("LOCATION") where a city's has
    // its longitude.
    std::size_t close = line.find('"', 1);
    // The search began past the opening quote. "A","B" has "," at the first closing quote, where
    // "A",2.5 has a digit after the comma.
    bool airport = close != std::string::npos && line.compare(close, 3, "\",\"") == 0;
    double lon = 0, lat = 0;
    if (airport) {
      AirportRecord record = SplitAirportRecord(line);
      lon = record.longitude;
      lat = record.latitude;
    } else {
      CityRecord record = SplitCityRecord(line);
      lon = record.longitude;
      lat = record.latitude;
    }
    // A map across the 180 degree meridian runs on beyond 180.
    if (lon < bounds.west) lon += 360;
    // On a map from 170 to 190 a place at -175 has become 185 and is kept. Places right on an edge
    // count as inside.
    if (lon >= bounds.west && lon <= bounds.east && lat >= bounds.south && lat <= bounds.north) {
      places.emplace_back(lon, lat);
    }
  }
  return true;
}
