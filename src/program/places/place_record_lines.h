#pragma once
#include <string>

// The lines of a place record as the place view writes them.

// "LATITUDE..: N 52" + degree sign + "30.00'": hemisphere, whole degrees (two
// digits at least), minutes.
std::string LatitudeLine(float latitude);
// "LONGITUDE.: E013" + degree sign + "24.00'": three digits of degrees at least.
std::string LongitudeLine(float longitude);
// "ALTITUDE..:   #####.## &" with the altitude (feet) in the display unit.
std::string AltitudeLine(float altitudeFeet);
