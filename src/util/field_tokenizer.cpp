#include <bit>
#include <cstdint>
#include <cstring>

#include "util/text_routines.h"

namespace {

// One delimiter and one scan position for the whole program; its users take turns
// and each resets the scan before a new text.
unsigned char fieldDelimiter = ',';
std::size_t scanPosition = 0;  // characters of the current text already consumed

// Characters before the first delimiter in bytes[0..count), or count. A
// sentence's fields are a few characters each, so most are found in the
// first eight bytes, tested at once: the delimiter's bytes are the zero bytes
// of word ^ delimiters, and the lowest of them shows as the lowest high bit
// of (x - 0x01..01) & ~x & 0x80..80 (bits above it may be false, never below).
std::size_t FieldLength(const char* bytes, std::size_t count, char delimiter) {
  std::size_t at = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    const std::uint64_t delimiters = kOnes * static_cast<unsigned char>(delimiter);
    for (; count - at >= 8; at += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + at, sizeof word);
      const std::uint64_t x = word ^ delimiters;
      const std::uint64_t found = (x - kOnes) & ~x & kHighBits;
      if (found != 0) return at + static_cast<std::size_t>(std::countr_zero(found) / 8);
    }
  }
  while (at < count && bytes[at] != delimiter) ++at;
  return at;
}

}  // namespace

void SetFieldDelimiter(int code) { fieldDelimiter = static_cast<unsigned char>(code & 0xFF); }

int FieldDelimiter() { return fieldDelimiter; }

void ResetFieldScan() { scanPosition = 0; }

void NextField(const std::string& text, std::string& field) {
  field.clear();
  const std::size_t length = text.size();
  std::size_t i = scanPosition;
  if (i >= length) return;
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  const std::size_t first = i;
  const char* data = text.data();
  const std::size_t end = first + FieldLength(data + first, length - first, static_cast<char>(fieldDelimiter));
  field.append(data + first, end - first);  // into the cleared field: the cheapest copy
  scanPosition = end < length ? end + 1 : length;
}

std::string NextField(const std::string& text) {
  std::string field;
  NextField(text, field);
  return field;
}
