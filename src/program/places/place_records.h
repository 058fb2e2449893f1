#pragma once
#include <cstddef>
#include <string>

#include "state/place_record_types.h"

// The place databases, one record a line, CR LF after each:
//   CITIES.DAT    "NAME",LONGITUDE,LATITUDE,ALTITUDE[,"OTHER|NAMES"]
//   AIRPORTS.DAT  "ID","LOCATION",LONGITUDE,LATITUDE,ALTITUDE,"VARIATION","RUNWAYS","APPROACHES"
// Texts are PC characters (code page 437) inside double quotes; longitudes
// are degrees east, latitudes degrees north, altitudes feet. The program
// reads them (SplitCityRecord, SplitAirportRecord), mkplaces writes them
// (AppendCityRecord, AppendAirportRecord).
//
// The other names of a city (Moskva, Moskau ... for Moscow) stand in the
// line after the fields the program reads: the search reads the whole line
// and so finds the city by any of them, while the split stops at the
// altitude and the list shows the record's one name.
inline constexpr char kOtherNamesSeparator = '|';

// The longest text of a field: behind "NAME......: " or "LOCATION..: " it
// still leaves the line of 80 columns some room.
inline constexpr std::size_t kLongestPlaceText = 60;
// The altitudes the place view can show: "#####.##" feet and no more.
inline constexpr double kHighestPlaceAltitudeFeet = 99999.0;
// The longest record the search reads: far more than a record of the layout
// above with every text at its longest (a few hundred bytes), or any
// database of long texts, needs; a file without line ends (or a broken one)
// must not be read into memory whole.
inline constexpr std::size_t kLongestPlaceRecord = 65536;
inline constexpr char kPlaceRecordEnd[] = "\r\n";

// Whether a PC character can stand in a text: a double quote would end the
// field and a control character (a line end above all) the record.
inline constexpr bool FitsPlaceText(unsigned char code) { return code >= 32 && code != 127 && code != '"'; }
// What a record holds in place of one that cannot: an apostrophe for the
// double quote, a blank for a control character.
inline constexpr char PlaceTextStandIn(unsigned char code) { return code == '"' ? '\'' : ' '; }


// Splits one line of CITIES.DAT, or of AIRPORTS.DAT, taking the fields by
// position: a line that differs from the layout is read wrongly but never
// causes an error. Missing numbers are 0, a field without its closing quote
// runs to the end of the line.
CityRecord SplitCityRecord(const std::string& line);
AirportRecord SplitAirportRecord(const std::string& line);

// Appends the record's line and its CR LF. Coordinates are written with up
// to five decimals (about a metre), the altitude in whole feet; a character
// of a text that FitsPlaceText refuses is written as its stand-in, so the
// line reads back as one record of the same fields.
// A city's other names (PC characters, kOtherNamesSeparator between) follow
// in a text of their own when there are any.
void AppendCityRecord(const CityRecordToWrite& record, std::string& bytes, const std::string& otherNames = std::string());
void AppendAirportRecord(const AirportRecordToWrite& record, std::string& bytes);
