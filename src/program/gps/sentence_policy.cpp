/*
 * Swaps shared.sentencePolicy between RMC only and GGA only; any other value stays unchanged.
 */
#include "gps/nmea_parser.h"
#include "state/shared_state.h"

void ToggleSentencePolicy() {
  if (shared.sentencePolicy == kRmcOnlyPolicy) {
    shared.sentencePolicy = kGgaOnlyPolicy;
  } else if (shared.sentencePolicy == kGgaOnlyPolicy) {
    shared.sentencePolicy = kRmcOnlyPolicy;
  }
}
