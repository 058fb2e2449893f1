#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "state/display_units.h"
#include "state/sentence_policies.h"

// Decoding of the receiver's "$GPRMC" and "$GPGGA" sentences into a position fix
// and the texts the bottom row shows for it.


// Where the parser finds each field of a verified sentence, counted from 1 after
// the identifier. A "$GPGGA" is moved into the "$GPRMC" order of time, status,
// latitude and longitude before it is read, so both share the first six places.
namespace nmea_field {
inline constexpr int kTime = 1;          // UTC hhmmss.ss
inline constexpr int kStatus = 2;        // "A" valid, "V" not ("$GPGGA": from its fix quality)
inline constexpr int kLatitude = 3;      // ddmm.mmmm
inline constexpr int kNorthSouth = 4;    // "N" or "S"
inline constexpr int kLongitude = 5;     // dddmm.mmmm
inline constexpr int kEastWest = 6;      // "E" or "W"
inline constexpr int kRmcSpeed = 7;      // knots
inline constexpr int kRmcCourse = 8;     // degrees from true north
inline constexpr int kRmcDate = 9;       // ddmmyy
inline constexpr int kGgaAltitude = 9;   // metres above mean sea level
inline constexpr int kGgaFixQuality = 6; // as sent, before the move: "0" is no fix
inline constexpr int kRead = 10;         // the fields the parser splits off
}  // namespace nmea_field

enum class SentenceResult {
  SentenceIgnored,     // too short, another sentence type, or the type the policy leaves out
  SentenceIncomplete,  // no "*" with exactly two characters behind it
  SentenceCorrupted,   // checksum differs
  LocationInvalid,     // verified (and to be logged), but no valid position
  FixAccepted,
};

// A decoded fix. rawSentence and the three fields as sent are set for every
// verified sentence (LocationInvalid and FixAccepted); the other fields only
// for FixAccepted. The strings keep their
// capacity from one sentence to the next, so a reused GpsFix costs no allocation.
struct GpsFix {
  std::string sentenceId;    // "$GPRMC" or "$GPGGA"
  std::string rawSentence;   // the line exactly as received; what the log receives
  std::string utcField;      // UTC hhmmss with any fraction, as sent
  std::string dateField;     // "$GPRMC" date ddmmyy as sent (empty for "$GPGGA")
  std::string altitudeField; // "$GPGGA" altitude in metres as sent (empty for "$GPRMC")
  float latitude = 0.0f;     // degrees, north positive
  float longitude = 0.0f;    // degrees, east positive
  std::string timeText;      // UTC hhmmss, at most 6 characters
  std::string courseText;    // 5 characters: degrees from true north as received, or 5 blanks
  std::string speedText;     // 4 characters: "$GPRMC" speed in the display unit (4 blanks for "$GPGGA")
  std::string altitudeText;  // 8 characters: "$GPGGA" altitude in metres or feet (8 blanks for "$GPRMC")
  std::string fixSummary;    // the bottom row, 80 characters with complete fields
};

// What the texts of a fix are written in: the units mode (1 metric: altitudes
// in metres; 2 statute and 3 nautical: in feet), the factor from knots to the
// speed unit, the unit names and the degree sign, in PC characters. The views
// must outlive the call they are given to. By default the units a run starts with.
struct FixTextUnits {
  std::int16_t unitsMode = kStartUnitsMode;
  double speedFactor = UnitsOfMode(kStartUnitsMode).speedFactor;
  std::string_view speedUnitName = UnitsOfMode(kStartUnitsMode).speedUnitName;
  std::string_view altitudeUnitName = UnitsOfMode(kStartUnitsMode).altitudeUnitName;
  std::string_view degreeSign = "\xf8";
};

// The units of a units mode (1 to 3), as the preferences set them.
FixTextUnits FixTextUnitsOfMode(int unitsMode);

// Classifies one line (without its CR LF) and, for an accepted fix, fills fix,
// with the texts in units. sentencePolicy is read, and locked by the first
// verified sentence of the type an "if possible" policy prefers. Touches
// nothing else: the tools, tests and benchmarks call it with their own settings.
SentenceResult DecodeNmeaSentence(const std::string& line, std::int16_t& sentencePolicy, const FixTextUnits& units,
                                  GpsFix& fix);

// The program's parser: DecodeNmeaSentence with the units and the
// sentencePolicy of the shared state (reads unitsMode, speedFactor,
// speedUnitName, altitudeUnitName and degreeSign; reads and may lock
// sentencePolicy).
SentenceResult ParseNmeaSentence(const std::string& line, GpsFix& fix);

// Exclusive-or of the character codes between the leading "$" (position 1) and
// the "*" at starPosition (8 bits).
int NmeaChecksum(const std::string& line, int starPosition);

// Enter in the display: a locked policy swaps between "$GPRMC" only and
// "$GPGGA" only; the two "if possible" policies stay.
void ToggleSentencePolicy();

// The bottom-row text of a failure result; empty for SentenceIgnored and FixAccepted.
const char* FailureMessage(SentenceResult result);
