#include "util/next_token.h"

std::string NextToken(int& pos, const std::string& text, const std::string& delimiters) {
  if (pos < 1) pos = 1;
  const std::size_t length = text.size();
  std::size_t i = static_cast<std::size_t>(pos) - 1;
  if (i >= length) return std::string();
  const std::size_t first = i;
  // Leading blanks belong to the field even when they are delimiters: the place
  // databases keep the padding of their quoted fields.
  while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\0')) ++i;
  while (i < length && delimiters.find(text[i]) == std::string::npos) ++i;
  std::string field = text.substr(first, i - first);
  // Past the delimiter, or one beyond the end when the field ran to the end.
  pos = static_cast<int>(i < length ? i + 2 : length + 1);
  return field;
}
