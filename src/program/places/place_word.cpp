#include "places/place_word.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
  static const std::array<unsigned char, 256> folded = [] {
    std::array<unsigned char, 256> table{};
    for (int b = 0; b < 256; ++b) table[std::size_t(b)] = Capital(static_cast<unsigned char>(b));
    for (const auto& letter : kAccentedLetters) table[letter.code] = static_cast<unsigned char>(letter.plain);
    return table;
  }();
  return folded[c];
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
  auto quickTest = [&](std::size_t k) {
    QuickTest test;
    const auto c = static_cast<unsigned char>(word[k]);
    test.one = Capital(c);
    test.other = (test.one >= 'A' && test.one <= 'Z') ? static_cast<unsigned char>(test.one + 32) : c;
    for (int b = 128; b < 256; ++b) test.high = test.high || accepts_[k][std::size_t(b)];
    return test;
  };
  const std::size_t firstLetter = word.find_first_not_of('?');
  if (firstLetter != std::string::npos) {
    onlyAny_ = false;
    first_ = firstLetter;
    last_ = word.find_last_not_of('?');
    middle_ = first_;
    for (std::size_t k = (first_ + last_) / 2; k > first_; --k) {
      if (word[k] != '?') {
        middle_ = k;
        break;
      }
    }
    firstTest_ = quickTest(first_);
    lastTest_ = quickTest(last_);
    middleTest_ = quickTest(middle_);
  }
}

bool PlaceWordPattern::MatchesAt(const unsigned char* at) const {
  for (std::size_t k = 0; k < accepts_.size(); ++k) {
    if (!accepts_[k][at[k]]) return false;
  }
  return true;
}

namespace {

#ifdef __SSE2__
// The bit of each of sixteen bytes that the quick test of a position passes.
template <typename Test>
unsigned QuickMask(const Test& test, const char* at) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i either = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(char(test.one))),
                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8(char(test.other))));
  unsigned mask = unsigned(_mm_movemask_epi8(either));
  if (test.high) mask |= unsigned(_mm_movemask_epi8(bytes));  // the high bit of each byte
  return mask;
}
#endif

}  // namespace

std::size_t PlaceWordPattern::FindIn(const char* bytes, std::size_t size) const {
  const std::size_t length = accepts_.size();
  if (length == 0) return 0;
  if (length > size) return size;
  if (onlyAny_) return 0;  // a word of "?" only fits at the start
  const auto* data = reinterpret_cast<const unsigned char*>(bytes);
  const std::size_t lastStart = size - length;
  std::size_t start = 0;
#ifdef __SSE2__
  // Sixteen starts at a time: those whose first, middle and last letters
  // pass their quick tests are tested in full. The loads stay inside the bytes.
  for (; start + 15 <= lastStart; start += 16) {
    unsigned candidates = QuickMask(firstTest_, bytes + start + first_) & QuickMask(lastTest_, bytes + start + last_);
    if (candidates != 0 && middle_ != first_) candidates &= QuickMask(middleTest_, bytes + start + middle_);
    while (candidates != 0) {
      const std::size_t at = start + std::size_t(__builtin_ctz(candidates));
      if (MatchesAt(data + at)) return at;
      candidates &= candidates - 1;
    }
  }
#endif
  const ByteSet& firstSet = accepts_[first_];
  for (; start <= lastStart; ++start) {
    if (firstSet[data[start + first_]] && MatchesAt(data + start)) return start;
  }
  return size;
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
