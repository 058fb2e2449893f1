#include "gps/nmea_parser.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "gps/sentence_fields.h"
#include "nmea/nmea_checksum.h"
#include "state/shared_state.h"
#include "util/text_routines.h"

namespace {

const std::string kStar = "*";

// Kept between sentences only for their capacity: the display parses a line
// every second for hours, and none of it should reach the allocator.
std::string sentenceBody;
SentenceFields sentenceFields;
std::string savedFixQuality;

bool HasIdentifier(const std::string& line, const char (&identifier)[7]) {
  // A comparison of a known six bytes, which the compiler does in place.
  return line.size() >= 6 && std::memcmp(line.data(), identifier, 6) == 0;
}

// "$GPGGA" carries status, latitude and longitude one field earlier than
// "$GPRMC" and a fix quality instead of the status: move them into the "$GPRMC"
// places, so that validity and the position are read the same way for both.
void NormaliseGgaFields(SentenceFields& fields) {
  using namespace nmea_field;
  std::swap(savedFixQuality, fields[kGgaFixQuality]);
  for (int k = kEastWest; k > kStatus; --k) std::swap(fields[k], fields[k - 1]);
  // Any fix quality but "0", even an empty field, counts as a fix.
  fields[kStatus].assign(1, savedFixQuality == "0" ? 'V' : 'A');
  // The satellites in use stand where a "$GPRMC" has its course.
  fields[kRmcCourse].clear();
}

}  // namespace

int NmeaChecksum(const std::string& line, int starPosition) {
  // Positions 2 to starPosition - 1, as far as the line reaches.
  if (starPosition < 1) return 0;
  return static_cast<int>(nmea::SentenceChecksum(line, static_cast<std::size_t>(starPosition - 1)));
}

FixTextUnits FixTextUnitsOfMode(int unitsMode) {
  const DisplayUnits& row = UnitsOfMode(unitsMode);
  FixTextUnits units;
  units.unitsMode = static_cast<std::int16_t>(unitsMode);
  units.speedFactor = row.speedFactor;
  units.speedUnitName = row.speedUnitName;
  units.altitudeUnitName = row.altitudeUnitName;
  return units;
}

SentenceResult ParseNmeaSentence(const std::string& line, GpsFix& fix) {
  FixTextUnits units;
  units.unitsMode = shared.unitsMode;
  units.speedFactor = shared.speedFactor;
  units.speedUnitName = shared.speedUnitName;
  units.altitudeUnitName = shared.altitudeUnitName;
  units.degreeSign = shared.degreeSign;
  return DecodeNmeaSentence(line, shared.sentencePolicy, units, fix);
}

void ToggleSentencePolicy() {
  if (shared.sentencePolicy == kRmcOnlyPolicy) {
    shared.sentencePolicy = kGgaOnlyPolicy;
  } else if (shared.sentencePolicy == kGgaOnlyPolicy) {
    shared.sentencePolicy = kRmcOnlyPolicy;
  }
}

const char* FailureMessage(SentenceResult result) {
  switch (result) {
    case SentenceResult::SentenceIncomplete:
      return "INCOMPLETE NMEA0183 DATA";
    case SentenceResult::SentenceCorrupted:
      return "CORRUPTED NMEA0183 DATA";
    case SentenceResult::LocationInvalid:
      return "RECEIVING NMEA0183 DATA, BUT LOCATION INVALID";
    case SentenceResult::SentenceIgnored:
    case SentenceResult::FixAccepted:
      break;
  }
  return "";
}

SentenceResult DecodeNmeaSentence(const std::string& line, std::int16_t& sentencePolicy, const FixTextUnits& units,
                                  GpsFix& fix) {
  // Recognition.
  const int length = StringLength(line);
  if (length < 9) return SentenceResult::SentenceIgnored;
  const bool isRmc = HasIdentifier(line, "$GPRMC");
  const bool isGga = !isRmc && HasIdentifier(line, "$GPGGA");
  if ((sentencePolicy == kRmcOnlyPolicy && isGga) ||
      (sentencePolicy == kGgaOnlyPolicy && isRmc)) {
    return SentenceResult::SentenceIgnored;
  }
  if (!isRmc && !isGga) return SentenceResult::SentenceIgnored;

  // Completeness: exactly two characters after the first "*".
  const int star = FindText(1, line, kStar);
  if (star == 0 || star + 2 != length) return SentenceResult::SentenceIncomplete;

  // Checksum, compared as upper-case hexadecimal text.
  char digits[2];
  nmea::WriteChecksumDigits(static_cast<unsigned>(NmeaChecksum(line, star)), digits);
  if (line[static_cast<std::size_t>(star)] != digits[0] || line[static_cast<std::size_t>(star) + 1] != digits[1]) {
    return SentenceResult::SentenceCorrupted;
  }
  fix.rawSentence.assign(line);

  // Fields: between the identifier's comma and the "*".
  if (length > 10) {
    sentenceBody.assign(line, 7, static_cast<std::size_t>(length - 10));
  } else {
    sentenceBody.clear();
  }
  // A scan of its own: the program's one field scan may be in use by its caller.
  std::size_t scan = 0;
  for (int k = 1; k <= nmea_field::kRead; ++k) {
    NextFieldOf(sentenceBody, ',', scan, sentenceFields[static_cast<std::size_t>(k)]);
  }

  // The first verified sentence of the preferred type locks the policy to it.
  if (sentencePolicy == kRmcPreferredPolicy && isRmc) sentencePolicy = kRmcOnlyPolicy;
  if (sentencePolicy == kGgaPreferredPolicy && isGga) sentencePolicy = kGgaOnlyPolicy;

  fix.utcField.assign(sentenceFields[nmea_field::kTime]);
  if (isRmc) {
    fix.dateField.assign(sentenceFields[nmea_field::kRmcDate]);
    fix.altitudeField.clear();
  } else {
    fix.dateField.clear();
    fix.altitudeField.assign(sentenceFields[nmea_field::kGgaAltitude]);
  }

  if (isGga) NormaliseGgaFields(sentenceFields);
  if (sentenceFields[nmea_field::kStatus] != "A") return SentenceResult::LocationInvalid;

  float latitude = 0.0f;
  float longitude = 0.0f;
  if (!ReadFixPosition(sentenceFields, latitude, longitude)) return SentenceResult::LocationInvalid;

  fix.sentenceId.assign(line, 0, 6);
  fix.latitude = latitude;
  fix.longitude = longitude;
  BuildFixTexts(isRmc, sentenceFields, units, fix);
  return SentenceResult::FixAccepted;
}
