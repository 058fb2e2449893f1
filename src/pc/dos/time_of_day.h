#pragma once
#include <string>

namespace pc {

// The system's time of day as "HH:MM:SS" (24-hour clock), derived from the
// BIOS tick counter as DOS derives it.
std::string TimeOfDayText();

}  // namespace pc
