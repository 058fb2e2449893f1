#include "places/place_word.h"

#include "util/byte_scan.h"

namespace {

// The PC's accented letters (code page 437) and the plain capital each is a
// form of. Æ, æ and ß are letters of their own, not accented forms.
constexpr struct {
  unsigned char code;
  char plain;
} kAccentedLetters[] = {
    {0x80, 'C'}, {0x81, 'U'}, {0x82, 'E'}, {0x83, 'A'}, {0x84, 'A'}, {0x85, 'A'}, {0x86, 'A'}, {0x87, 'C'},
    {0x88, 'E'}, {0x89, 'E'}, {0x8A, 'E'}, {0x8B, 'I'}, {0x8C, 'I'}, {0x8D, 'I'}, {0x8E, 'A'}, {0x8F, 'A'},
    {0x90, 'E'}, {0x93, 'O'}, {0x94, 'O'}, {0x95, 'O'}, {0x96, 'U'}, {0x97, 'U'}, {0x98, 'Y'}, {0x99, 'O'},
    {0x9A, 'U'}, {0xA0, 'A'}, {0xA1, 'I'}, {0xA2, 'O'}, {0xA3, 'U'}, {0xA4, 'N'}, {0xA5, 'N'},
};

// The small and capital forms of the accented letters that have both.
constexpr unsigned char kCasePairs[][2] = {{0x87, 0x80}, {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E},
                                           {0x86, 0x8F}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}};

unsigned char Capital(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

// The plain capital of a letter or an accented letter; other characters as they are.
unsigned char Folded(unsigned char c) {
  for (const auto& letter : kAccentedLetters) {
    if (letter.code == c) return static_cast<unsigned char>(letter.plain);
  }
  return Capital(c);
}

}  // namespace

PlaceWordPattern::PlaceWordPattern(const std::string& word) {
  for (const char character : word) {
    const auto c = static_cast<unsigned char>(character);
    ByteSet accepts{};
    if (c == '?') {
      accepts.fill(true);
    } else if (Capital(c) >= 'A' && Capital(c) <= 'Z') {
      for (int b = 0; b < 256; ++b) accepts[std::size_t(b)] = Folded(static_cast<unsigned char>(b)) == Capital(c);
    } else {
      accepts[c] = true;
      for (const auto& pair : kCasePairs) {
        if (pair[0] == c || pair[1] == c) accepts[pair[0]] = accepts[pair[1]] = true;
      }
    }
    accepts_.push_back(accepts);
  }
  // Candidates are found by the first character that is not "?": its plain
  // forms through a word-wide compare, and any byte above 127 as a possible
  // accented one.
  for (std::size_t k = 0; k < word.size(); ++k) {
    if (word[k] == '?') continue;
    anchor_ = k;
    anchorIsAny_ = false;
    const auto c = static_cast<unsigned char>(word[k]);
    anchorUpper_ = Capital(c);
    anchorLower_ = (anchorUpper_ >= 'A' && anchorUpper_ <= 'Z') ? static_cast<unsigned char>(anchorUpper_ + 32) : c;
    break;
  }
}

bool PlaceWordPattern::MatchesAt(const unsigned char* at) const {
  for (std::size_t k = 0; k < accepts_.size(); ++k) {
    if (!accepts_[k][at[k]]) return false;
  }
  return true;
}

std::size_t PlaceWordPattern::FindIn(const char* bytes, std::size_t size) const {
  const std::size_t length = accepts_.size();
  if (length == 0) return 0;
  if (length > size) return size;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes);
  if (anchorIsAny_) return 0;  // a word of "?" only fits at the start
  // The anchor of a match at s lies at s + anchor_, for s from 0 to size - length.
  const char* p = bytes + anchor_;
  const char* end = bytes + (size - length) + anchor_ + 1;
  const unsigned char upper = anchorUpper_, lower = anchorLower_;
  const ByteSet& anchorSet = accepts_[anchor_];
  for (;;) {
    p = byte_scan::FindFirst(
        p, end,
        [&](std::uint64_t word) {
          return byte_scan::BytesEqual(word, upper) | byte_scan::BytesEqual(word, lower) | (word & byte_scan::kHighBits);
        },
        [&](unsigned char c) { return anchorSet[c]; });
    if (p >= end) return size;
    const std::size_t start = std::size_t(p - bytes) - anchor_;
    if (MatchesAt(data + start)) return start;
    ++p;
  }
}

int FindPlaceWord(const std::string& text, const std::string& word) {
  PlaceWordPattern pattern(word);
  if (pattern.empty()) return text.empty() ? 0 : 1;
  const std::size_t at = pattern.FindIn(text.data(), text.size());
  return at == text.size() ? 0 : int(at + 1);
}

std::string PlaceWordKey(const std::string& pcText) {
  std::string key = pcText;
  for (char& c : key) c = char(Folded(static_cast<unsigned char>(c)));
  return key;
}
