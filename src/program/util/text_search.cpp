#include <climits>
#include <cstring>

#include "util/text_search.h"

namespace {

// Only a to z are folded: the PC's accented letters have no agreed partner.
inline unsigned char FoldCase(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

// Whether pattern matches text at the 0-based index start; the caller has made
// sure that the pattern fits.
bool MatchesAt(const std::string& text, std::size_t start, const std::string& pattern) {
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    const auto p = static_cast<unsigned char>(pattern[k]);
    if (p == '?') continue;
    if (FoldCase(p) != FoldCase(static_cast<unsigned char>(text[start + k]))) return false;
  }
  return true;
}

}  // namespace

int CharAt(const std::string& text, int pos) {
  if (pos < 1 || static_cast<std::size_t>(pos) > text.size()) return -1;
  return static_cast<unsigned char>(text[pos - 1]);
}

int StringLength(const std::string& text) {
  return text.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(text.size());
}

int FindText(int start, const std::string& text, const std::string& pattern) {
  const int length = StringLength(text);
  if (start < 1 || length == 0 || start > length) return 0;
  if (pattern.empty()) return start;
  const int patternLength = StringLength(pattern);
  if (patternLength > length - start + 1) return 0;
  const std::size_t lastStart = static_cast<std::size_t>(length - patternLength);  // 0-based
  const auto first = static_cast<unsigned char>(pattern[0]);
  if (first != '?') {
    // The first character finds the candidates through memchr: a letter in
    // either case, the nearer of the two being the next candidate, any other
    // character as itself. The parser looks for the "*" of every sentence
    // this way, and the place search scans whole database files.
    const bool letter = FoldCase(first) != first || (first >= 'A' && first <= 'Z');
    const char upper = static_cast<char>(letter ? FoldCase(first) : first);
    const char lower = letter ? static_cast<char>(upper + 32) : upper;
    const char* data = text.data();
    const char* end = data + lastStart + 1;  // past the last candidate
    std::size_t i = static_cast<std::size_t>(start - 1);
    const char* nextUpper = nullptr;
    const char* nextLower = nullptr;
    while (i <= lastStart) {
      const std::size_t left = lastStart - i + 1;
      if (nextUpper == nullptr || nextUpper < data + i) {
        nextUpper = static_cast<const char*>(std::memchr(data + i, upper, left));
        if (nextUpper == nullptr) nextUpper = end;
      }
      if (!letter) {
        nextLower = nextUpper;
      } else if (nextLower == nullptr || nextLower < data + i) {
        nextLower = static_cast<const char*>(std::memchr(data + i, lower, left));
        if (nextLower == nullptr) nextLower = end;
      }
      const char* candidate = nextUpper < nextLower ? nextUpper : nextLower;
      i = static_cast<std::size_t>(candidate - data);
      if (i > lastStart) return 0;
      if (MatchesAt(text, i, pattern)) return static_cast<int>(i + 1);
      ++i;
    }
    return 0;
  }
  for (std::size_t i = static_cast<std::size_t>(start - 1); i <= lastStart; ++i) {
    if (MatchesAt(text, i, pattern)) return static_cast<int>(i + 1);
  }
  return 0;
}

int FindTextReverse(int limit, const std::string& text, const std::string& pattern) {
  const int length = StringLength(text);
  const int patternLength = StringLength(pattern);
  if (length == 0 || patternLength > length) return 0;
  if (limit != -1 && limit < 1) return 0;
  int last = length - patternLength + 1;
  if (pattern.empty()) last = length;
  if (limit != -1 && limit < last) last = limit;
  if (pattern.empty()) return last;
  for (int p = last; p >= 1; --p) {
    if (MatchesAt(text, static_cast<std::size_t>(p - 1), pattern)) return p;
  }
  return 0;
}
