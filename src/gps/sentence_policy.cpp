/*
 * Flips a shared setting between its two values and words the failures of a sentence result.
 */
#include "gps/nmea_parser.h"
#include "shell/shared_state.h"

void ToggleSentencePolicy() {
  if (shared.sentencePolicy == 1 || shared.sentencePolicy == 2) {
    // 3 - 1 gives 2 and 3 - 2 gives 1.
    shared.sentencePolicy = static_cast<std::int16_t>(3 - shared.sentencePolicy);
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
    // Not failures here: both fall through to the empty text, never null.
    case SentenceResult::SentenceIgnored:
    case SentenceResult::FixAccepted:
      break;
  }
  return "";
}
