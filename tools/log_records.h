#pragma once
// The records of a log file as TERRIX writes them from a receiver: verified
// "$GPRMC" and "$GPGGA" sentences with their checksum, and "$NOTE" records,
// each a line ended by CR LF. Shared by the tools that make logs (make-trip
// from a route, mklog from other programs' tracks).
#include <cstdint>
#include <optional>
#include <string>

// A moment in UTC: whole seconds since 1970 and the thousandths of a second,
// when the source gave a fraction.
struct UtcTime {
  std::int64_t seconds = 0;
  std::optional<int> milliseconds;
};

// The seconds since 1970 of a moment in UTC given by its calendar date and
// time of day (a second of 60 counted as the next minute's 0); empty when
// there is no such date.
std::optional<std::int64_t> SecondsSince1970(int year, int month, int day, int hour, int minute, int second);

// "YYYY-MM-DDTHH:MM:SS" with an optional fraction and an optional "Z" or
// offset ("+02:00"; "T" may be a blank), as GPX, KML and CSV files write times.
std::optional<UtcTime> ParseUtcTime(const std::string& text);

// One fix as a receiver would report it. What is not known stays empty in
// the sentence.
struct ReceiverFix {
  std::optional<UtcTime> time;
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees, east positive
  bool valid = true;     // "A" in $GPRMC, a fix quality of 1 in $GPGGA
  std::optional<double> knots;     // speed over ground
  std::optional<double> course;    // degrees from true north
  std::optional<double> altitude;  // metres above mean sea level
  std::optional<double> variation;  // magnetic variation, degrees east positive
  std::optional<double> geoidSeparation;  // metres
  std::optional<int> satellites;
  std::optional<double> hdop;
  int minuteDecimals = 3;  // decimals of the minutes of a coordinate
};

// "$GPRMC,...*HH" and "$GPGGA,...*HH" of the fix.
std::string RmcSentence(const ReceiverFix& fix);
std::string GgaSentence(const ReceiverFix& fix);


// The note record of a text, or empty when the text cannot be one: a note
// holds no comma (the program's input refuses one) and no trailing blanks.
std::string NoteRecord(std::string text);

// Adds a record and its CR LF to a log's text.
void AppendRecord(std::string& log, const std::string& record);
