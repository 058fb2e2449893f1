#include <cstdint>

#include "util/byte_scan.h"
#include "util/field_tokenizer.h"

namespace {

// One delimiter and one scan position for the whole program; its users take turns
// and each resets the scan before a new text.
unsigned char fieldDelimiter = ',';
std::size_t scanPosition = 0;  // characters of the current text already consumed

}  // namespace

void SetFieldDelimiter(int code) { fieldDelimiter = static_cast<unsigned char>(code & 0xFF); }

int FieldDelimiter() { return fieldDelimiter; }

void ResetFieldScan() { scanPosition = 0; }

void NextField(const std::string& text, std::string& field) {
  NextFieldOf(text, fieldDelimiter, scanPosition, field);
}

void NextFieldOf(const std::string& text, unsigned char delimiter, std::size_t& position, std::string& field) {
  field.clear();
  const std::size_t length = text.size();
  std::size_t i = position;
  if (i >= length) return;
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  const std::size_t first = i;
  const char* data = text.data();
  // Fields are short, a sentence's a few characters each: most delimiters are
  // found in the first eight bytes looked at.
  const char* fieldEnd = byte_scan::FindFirst(
      data + first, data + length, [delimiter](std::uint64_t word) { return byte_scan::BytesEqual(word, delimiter); },
      [delimiter](unsigned char c) { return c == delimiter; });
  const std::size_t end = static_cast<std::size_t>(fieldEnd - data);
  field.append(data + first, end - first);  // into the cleared field: the cheapest copy
  position = end < length ? end + 1 : length;
}

std::string NextField(const std::string& text) {
  std::string field;
  NextField(text, field);
  return field;
}
