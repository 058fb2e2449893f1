/*
 * Maps each failed parse outcome to the fixed text that the display shows for it.
 */
#include "gps/nmea_parser.h"

const char* FailureMessage(SentenceResult result) {
  switch (result) {
    case SentenceResult::SentenceIncomplete:
      return "INCOMPLETE NMEA0183 DATA";
    case SentenceResult::SentenceCorrupted:
      return "CORRUPTED NMEA0183 DATA";
    case SentenceResult::LocationInvalid:
      return "RECEIVING NMEA0183 DATA, BUT LOCATION INVALID";
    // Neither is a failure, so both leave the switch for the empty text, never null.
    case SentenceResult::SentenceIgnored:
    case SentenceResult::FixAccepted:
      break;
  }
  return "";
}
