/*
 * Small edits on texts and numbers, each complete in itself and without shared state.
 */
#include "util/text_edit.h"

#include <algorithm>

namespace {

inline bool IsTrimmed(char c) { return c == ' ' || c == '\0'; }

}  // namespace

std::string TrimBlanks(const std::string& text) {
  std::size_t first = 0;
  std::size_t end = text.size();
  while (first < end && IsTrimmed(text[first])) ++first;
  while (end > first && IsTrimmed(text[end - 1])) --end;
  return text.substr(first, end - first);
}

void ReplaceChar(std::string& text, const std::string& from, const std::string& to) {
  if (text.empty() || from.empty() || to.empty()) return;
  // Both characters are copied before the loop, so text may be the same string as from or to.
  const char oldChar = from[0];
  const char newChar = to[0];
  for (char& c : text) {
    if (c == oldChar) c = newChar;
  }
}

int Clamp(int value, int minimum, int maximum) {
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}

std::int16_t ClampToInt16(long long value) {
  // The limits are applied before narrowing: 40000 becomes 32767, where a bare cast would wrap it
  // to -25536.
  return std::int16_t(std::min<long long>(std::max<long long>(value, INT16_MIN), INT16_MAX));
}
