#pragma once
#include <array>
#include <string>

#include "gps/nmea_parser.h"

// Fields 1 to 10 of a verified sentence (element 0 is not used); a "$GPGGA" has
// been normalised to the "$GPRMC" order of status, latitude and longitude.
using SentenceFields = std::array<std::string, nmea_field::kRead + 1>;

// The numeric position of the latitude and longitude fields in degrees. False when the fields hold
// no position: a latitude field of fewer than 2 characters, a longitude field of
// fewer than 3, or numbers too large to be a finite single-precision value.
bool ReadFixPosition(const SentenceFields& fields, float& latitude, float& longitude);

// Speed or altitude, course, time and the summary of an accepted fix, in units.
void BuildFixTexts(bool isRmc, const SentenceFields& fields, const FixTextUnits& units, GpsFix& fix);
