// libFuzzer target for the sentence parser: any bytes must end in one of the
// five results, and an accepted fix must have texts of their fixed widths.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gps/nmea_parser.h"
#include "menu/preferences.h"
#include "state/shared_state.h"
#include "util/text_routines.h"

namespace {

// The first byte chooses the settings: bits 0-1 the policy (1 to 4), bits 2-3
// the units (0 and 2 statute, 1 metric, 3 nautical), bit 4 asks for a correct
// checksum to be appended, without which random input would hardly ever get
// past the checksum test to the fields.
void ApplySettings(std::uint8_t settings) {
  shared.sentencePolicy = static_cast<std::int16_t>(1 + (settings & 3));
  const int units = (settings >> 2) & 3;
  ApplyUnitsMode(units == 0 ? 2 : units);
}

void AppendChecksum(std::string& line) {
  unsigned checksum = 0;
  for (std::size_t i = 1; i < line.size(); ++i) checksum ^= static_cast<unsigned char>(line[i]);
  const char* hex = "0123456789ABCDEF";
  line.push_back('*');
  line.push_back(hex[(checksum >> 4) & 15]);
  line.push_back(hex[checksum & 15]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    SetFieldDelimiter(',');
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  ApplySettings(data[0]);
  std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((data[0] & 16) != 0) AppendChecksum(line);

  static GpsFix fix;  // reused, as the display loop reuses its fix
  fix.rawSentence.clear();
  const SentenceResult result = ParseNmeaSentence(line, fix);
  switch (result) {
    case SentenceResult::SentenceIgnored:
    case SentenceResult::SentenceIncomplete:
    case SentenceResult::SentenceCorrupted:
      if (!fix.rawSentence.empty()) __builtin_trap();
      break;
    case SentenceResult::LocationInvalid:
      if (fix.rawSentence != line) __builtin_trap();
      break;
    case SentenceResult::FixAccepted:
      if (fix.rawSentence != line) __builtin_trap();
      if (fix.speedText.size() != 4 || fix.courseText.size() != 5 || fix.altitudeText.size() != 8 ||
          fix.timeText.size() > 6 || fix.fixSummary.size() < 20) {
        __builtin_trap();
      }
      if (!(fix.latitude == fix.latitude) || !(fix.longitude == fix.longitude)) __builtin_trap();
      break;
    default:
      __builtin_trap();
  }
  if (shared.sentencePolicy < 1 || shared.sentencePolicy > 4) __builtin_trap();
  return 0;
}
