#pragma once
#include <string>

// The calibration file beside each map picture ("MAP1.CGA" has "MAP1.RES"):
// line 1 x and longitude of reference point 1, line 2 y and latitude, line 3
// pixels per degree of longitude, line 4 pixels per degree of latitude, line 5
// an optional title. Read through file channel 1.

struct CalibrationValues {
  int refX = 0;                  // map pixels
  int refY = 0;
  float refLon = 0.0f;           // degrees, east positive
  float refLat = 0.0f;           // degrees, north positive
  float pixelsPerDegreeLon = 0.0f;
  float pixelsPerDegreeLat = 0.0f;
  bool hasTitle = false;         // a fifth item followed the four lines
  std::string title;
};

// The map name up to and including its first "." followed by "RES"; the
// blanks of a listed name are dropped. A name without "." gets ".RES".
std::string CalibrationFileNameOf(const std::string& mapFileName);

// Whether the values can be a map's: the reference within 180 degrees of
// longitude and 90 of latitude, and each scale 0 (two reference points on one
// pixel row or column) or, either sign, 0.1 to 1000000 pixels per degree, so
// that the grid's size and the pointer's position can follow.
bool IsUsableCalibration(const CalibrationValues& values);

// Writes the file (to a temporary name, renamed into place when complete).
// The title line is left out when the title is empty. False when it could not
// be written, or the values are not usable.
bool WriteCalibrationFile(const std::string& fileName, const CalibrationValues& values);

// The file's text as it is written: numbers in 14-character print zones.
std::string CalibrationFileText(const CalibrationValues& values);

// Reads the six numbers and the optional title from the file's text: any
// blank, comma or line end separates numbers. False, with values untouched,
// when fewer than six numbers are there, text stands where a number should,
// a value does not fit (x and y as 16-bit integers, the rest as finite
// single precision values), or the values are not usable.
bool ParseCalibrationText(const std::string& text, CalibrationValues& values);

// Reads the file into values; false, values untouched, when it cannot be read
// or ParseCalibrationText refuses it.
bool ReadCalibrationFile(const std::string& fileName, CalibrationValues& values);
