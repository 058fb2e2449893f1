/*
 * Gathers a sentence from its start mark to its line end, across as many calls as it takes, and
 * judges it only there: layout first, checksum last. An unprintable or excess byte drops what was
 * gathered, and the wait for a start mark begins again.
 */
#include "host/receivers/checksummed_sentence_watch.h"

#include <cctype>

#include "nmea/nmea_checksum.h"

namespace host {

namespace {

// NMEA 0183 allows 82 characters with the line end; some receivers send a
// little more, but nothing near this.
constexpr std::size_t kLongestSentence = 120;

bool IsAddressCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

bool ChecksummedSentenceWatch::Whole() const {
  // The star must stand third from the end: "$GP*47" has 6 characters, so star is 3. Zero means
  // too short.
  std::size_t star = line_.size() >= 4 ? line_.size() - 3 : 0;
  if (star == 0 || line_[star] != '*') return false;
  std::size_t address = 1;
  while (address < star && IsAddressCharacter(line_[address])) ++address;
  if (address < 3 || (address < star && line_[address] != ',')) return false;
  unsigned sent = 0;
  if (!nmea::ReadChecksumDigits(line_.data() + star + 1, sent)) return false;
  return nmea::SentenceChecksum(line_, star) == sent;
}

bool ChecksummedSentenceWatch::Take(const char* bytes, std::size_t count) {
  bool seen = false;
  for (std::size_t i = 0; i < count; ++i) {
    char c = bytes[i];
    if (c == '$' || c == '!') {
      line_.assign(1, c);
    } else if (line_.empty()) {
      continue;
    } else if (c == '\r' || c == '\n') {
      if (Whole()) seen = true;
      // Cleared at the CR, so the LF after it finds the line empty and is skipped.
      line_.clear();
    } else if (c < 0x20 || c > 0x7E || line_.size() >= kLongestSentence) {
      line_.clear();
    } else {
      line_ += c;
    }
  }
  return seen;
}

}  // namespace host
