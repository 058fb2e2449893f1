#include <cstring>

#include "util/text_routines.h"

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
  field.clear();
  const std::size_t length = text.size();
  std::size_t i = scanPosition;
  if (i >= length) return;
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  const std::size_t first = i;
  const void* hit = std::memchr(text.data() + first, fieldDelimiter, length - first);
  const std::size_t end =
      hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : length;
  field.assign(text, first, end - first);
  scanPosition = end < length ? end + 1 : length;
}

std::string NextField(const std::string& text) {
  std::string field;
  NextField(text, field);
  return field;
}
