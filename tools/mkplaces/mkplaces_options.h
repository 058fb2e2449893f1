#pragma once
#include <set>
#include <string>
#include <vector>

// Where each field of a place comes from: the key the user named, or the
// first of the usual names that the input has. Altitudes in keys without a
// unit are metres, as GeoNames gives them; OurAirports names its feet.
struct PlaceFieldKeys {
  std::vector<std::string> name = {"name", "city", "location", "asciiname", "airport"};
  std::vector<std::string> asciiName = {"asciiname", "ascii_name"};
  // A city's other names, separated by commas, as GeoNames gives them.
  std::vector<std::string> otherNames = {"alternatenames", "alternate_names", "alt_names"};
  std::vector<std::string> id = {"ident", "icao", "icao_code", "gps_code", "code", "id"};
  std::vector<std::string> latitude = {"latitude", "lat", "latitude_deg", "y"};
  std::vector<std::string> longitude = {"longitude", "lon", "lng", "long", "longitude_deg", "x"};
  std::vector<std::string> feet = {"elevation_ft", "altitude_ft", "alt_ft", "elevation_feet", "altitude_feet"};
  std::vector<std::string> metres = {"elevation_m", "altitude_m", "elevation", "altitude", "dem"};
  std::vector<std::string> variation = {"variation", "magnetic_variation", "magvar"};
  std::vector<std::string> runways = {"runways"};
  std::vector<std::string> approaches = {"approaches"};
  std::vector<std::string> country = {"country", "country_code", "iso_country", "countrycode"};
  std::vector<std::string> region = {"admin1", "admin1_code", "region", "state"};
  std::vector<std::string> iata = {"iata_code", "iata"};
  std::vector<std::string> town = {"municipality", "town"};
  std::vector<std::string> type = {"type"};
};

enum class PlaceInputFormat { kByContent, kJson, kCsv, kGeoNames };

// The command line of mkplaces: cities|airports IN OUT.DAT and its options in
// any order.
struct MkplacesOptions {
  bool airports = false;
  std::string input;
  std::string output;
  PlaceFieldKeys keys;
  PlaceInputFormat format = PlaceInputFormat::kByContent;
  std::string encoding;  // empty: UTF-8, or Latin-1 when the input is not valid UTF-8
  // OurAirports' kinds of airport kept: the ones an aircraft navigating by
  // this display would steer to, as the demo data holds them.
  std::set<std::string> types = {"medium_airport", "large_airport"};
};

extern const char kMkplacesUsage[];

// A key as fields are looked up by it: letter case does not count, so that
// "Latitude" in a header finds what --latitude names.
std::string PlaceKeyOf(std::string name);

// argv[0] is the subcommand's name. False with one line telling what is wrong.
bool ParseMkplacesOptions(int argc, char** argv, MkplacesOptions& options, std::string& error);
