/*
 * Computes, writes and reads the two-digit exclusive-or checksum of a sentence; WithChecksum
 * chains the steps, summing the text after its first character before it appends the star and
 * digits.
 */
#include "nmea/nmea_checksum.h"

#include <cstdint>
#include <cstring>

namespace nmea {

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

unsigned ChecksumOf(const char* first, const char* last) {
  // Eight characters at a time, then the eight bytes of the word folded into
  // one: the exclusive-or does not care in which order the bytes come.
  std::uint64_t word = 0;
  for (; last - first >= 8; first += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, first, sizeof eight);
    word ^= eight;
  }
  // Each shift folds the upper half onto the lower, so after three the low byte holds the
  // exclusive-or of all eight.
  word ^= word >> 32;
  word ^= word >> 16;
  word ^= word >> 8;
  unsigned checksum = static_cast<unsigned>(word & 0xFF);
  for (; first < last; ++first) checksum ^= static_cast<unsigned char>(*first);
  return checksum;
}

unsigned SentenceChecksum(const std::string& text, std::size_t end) {
  const std::size_t last = end < text.size() ? end : text.size();
  // Nothing but the skipped first character is in range, so the sum is 0.
  if (last <= 1) return 0;
  return ChecksumOf(text.data() + 1, text.data() + last);
}

void WriteChecksumDigits(unsigned checksum, char digits[2]) {
  digits[0] = "0123456789ABCDEF"[(checksum >> 4) & 15];
  digits[1] = "0123456789ABCDEF"[checksum & 15];
}

bool ReadChecksumDigits(const char* digits, unsigned& checksum) {
  const int high = DigitValue(digits[0]);
  // A bad first digit stops the read before the second character; on failure checksum keeps its
  // old value.
  const int low = high < 0 ? -1 : DigitValue(digits[1]);
  if (low < 0) return false;
  checksum = static_cast<unsigned>(high * 16 + low);
  return true;
}

std::string WithChecksum(const std::string& sentence) {
  std::string line = sentence;
  char digits[2];
  WriteChecksumDigits(SentenceChecksum(line, line.size()), digits);
  line += '*';
  // The digits have no terminating NUL, so the length must be given.
  line.append(digits, 2);
  return line;
}

}  // namespace nmea
