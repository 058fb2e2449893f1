#include "gps/nmea_parser.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "gps/sentence_fields.h"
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

char HexDigit(int value) { return "0123456789ABCDEF"[value & 15]; }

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
  const std::size_t end = starPosition < 1 ? 0 : static_cast<std::size_t>(starPosition - 1);
  const std::size_t last = end < line.size() ? end : line.size();
  // Eight characters at a time, then the eight bytes of the word folded into
  // one: the exclusive-or does not care in which order the bytes come.
  const char* data = line.data();
  std::size_t i = 1;
  std::uint64_t word = 0;
  for (; i + 8 <= last; i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, data + i, sizeof eight);
    word ^= eight;
  }
  word ^= word >> 32;
  word ^= word >> 16;
  word ^= word >> 8;
  unsigned checksum = static_cast<unsigned>(word & 0xFF);
  for (; i < last; ++i) checksum ^= static_cast<unsigned char>(data[i]);
  return static_cast<int>(checksum);
}

SentenceResult ParseNmeaSentence(const std::string& line, GpsFix& fix) {
  // Recognition.
  const int length = StringLength(line);
  if (length < 9) return SentenceResult::SentenceIgnored;
  const bool isRmc = HasIdentifier(line, "$GPRMC");
  const bool isGga = !isRmc && HasIdentifier(line, "$GPGGA");
  if ((shared.sentencePolicy == kRmcOnlyPolicy && isGga) ||
      (shared.sentencePolicy == kGgaOnlyPolicy && isRmc)) {
    return SentenceResult::SentenceIgnored;
  }
  if (!isRmc && !isGga) return SentenceResult::SentenceIgnored;

  // Completeness: exactly two characters after the first "*".
  const int star = FindText(1, line, kStar);
  if (star == 0 || star + 2 != length) return SentenceResult::SentenceIncomplete;

  // Checksum, compared as upper-case hexadecimal text.
  const int checksum = NmeaChecksum(line, star);
  if (line[static_cast<std::size_t>(star)] != HexDigit(checksum >> 4) ||
      line[static_cast<std::size_t>(star) + 1] != HexDigit(checksum)) {
    return SentenceResult::SentenceCorrupted;
  }
  fix.rawSentence.assign(line);

  // Fields: between the identifier's comma and the "*".
  if (length > 10) {
    sentenceBody.assign(line, 7, static_cast<std::size_t>(length - 10));
  } else {
    sentenceBody.clear();
  }
  ResetFieldScan();
  for (int k = 1; k <= nmea_field::kRead; ++k) NextField(sentenceBody, sentenceFields[static_cast<std::size_t>(k)]);

  // The first verified sentence of the preferred type locks the policy to it.
  if (shared.sentencePolicy == kRmcPreferredPolicy && isRmc) shared.sentencePolicy = kRmcOnlyPolicy;
  if (shared.sentencePolicy == kGgaPreferredPolicy && isGga) shared.sentencePolicy = kGgaOnlyPolicy;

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
  BuildFixTexts(isRmc, sentenceFields, fix);
  return SentenceResult::FixAccepted;
}
