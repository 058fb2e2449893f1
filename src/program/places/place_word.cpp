#include "places/place_word.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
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

// The letters German, Danish, Norwegian and Swedish write as two plain ones
// where a keyboard (or a telegram, or a passport's machine line) lacks them:
// Nuernberg, Goeteborg, Aarhus, Strasse. The pair is typed in capitals here.
constexpr struct {
  char pair[3];
  unsigned char letters[4];  // the PC codes it stands for, 0 where fewer
} kLetterPairs[] = {
    {"UE", {0x81, 0x9A, 0, 0}},        // ü Ü
    {"OE", {0x94, 0x99, 0, 0}},        // ö Ö
    {"AE", {0x84, 0x8E, 0x91, 0x92}},  // ä Ä æ Æ
    {"AA", {0x86, 0x8F, 0, 0}},        // å Å
    {"SS", {0xE1, 0, 0, 0}},           // ß
};
// A word of many pairs ("aaaaaa") would give very many spellings; the first
// ones are enough for any name.
constexpr std::size_t kMostForms = 16;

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

using ByteSet = std::array<bool, 256>;

// What one typed character accepts in a text.
ByteSet AcceptedBy(unsigned char c) {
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
  return accepts;
}

// The letter a pair of typed characters stands for, or null when they are no pair.
const unsigned char* PairLetters(const std::string& word, std::size_t at) {
  if (at + 1 >= word.size()) return nullptr;
  for (const auto& pair : kLetterPairs) {
    if (Capital(static_cast<unsigned char>(word[at])) == static_cast<unsigned char>(pair.pair[0]) &&
        Capital(static_cast<unsigned char>(word[at + 1])) == static_cast<unsigned char>(pair.pair[1])) {
      return pair.letters;
    }
  }
  return nullptr;
}

// Every spelling of the word from `at` on, each pair either as its two
// letters or as the one letter it stands for, appended to `forms` behind `head`.
struct Spelling {
  std::vector<ByteSet> accepts;
  std::vector<unsigned char> letters;  // the codes of the letters for pairs in it
};

void Spellings(const std::string& word, std::size_t at, Spelling& head, std::vector<Spelling>& forms) {
  if (forms.size() >= kMostForms) return;
  if (at == word.size()) {
    forms.push_back(head);
    return;
  }
  head.accepts.push_back(AcceptedBy(static_cast<unsigned char>(word[at])));
  Spellings(word, at + 1, head, forms);
  head.accepts.pop_back();
  if (const unsigned char* letters = PairLetters(word, at)) {
    ByteSet accepts{};
    const std::size_t known = head.letters.size();
    for (int k = 0; k < 4 && letters[k] != 0; ++k) {
      accepts[letters[k]] = true;
      head.letters.push_back(letters[k]);
    }
    head.accepts.push_back(accepts);
    Spellings(word, at + 2, head, forms);
    head.accepts.pop_back();
    head.letters.resize(known);
  }
}

bool AcceptsAll(const ByteSet& accepts) {
  return std::all_of(accepts.begin(), accepts.end(), [](bool b) { return b; });
}

}  // namespace

PlaceWordPattern::PlaceWordPattern(const std::string& word) {
  std::vector<Spelling> spellings;
  Spelling head;
  Spellings(word, 0, head, spellings);
  for (Spelling& spelling : spellings) forms_.emplace_back(std::move(spelling.accepts), std::move(spelling.letters));
}

bool PlaceWordPattern::Form::CannotMatch(const char* bytes, std::size_t size) const {
  if (letters_.empty()) return false;
  for (unsigned char letter : letters_) {
    if (std::memchr(bytes, letter, size) != nullptr) return false;
  }
  return true;
}

PlaceWordPattern::Form::Form(std::vector<ByteSet> accepts, std::vector<unsigned char> letters)
    : accepts_(std::move(accepts)), letters_(std::move(letters)) {
  std::vector<std::size_t> tested;
  for (std::size_t k = 0; k < accepts_.size(); ++k) {
    if (!AcceptsAll(accepts_[k])) tested.push_back(k);
  }
  if (tested.empty()) return;
  onlyAny_ = false;
  first_ = tested.front();
  last_ = tested.back();
  middle_ = first_;
  for (std::size_t k : tested) {
    if (k <= (first_ + last_) / 2) middle_ = k;
  }
  firstTest_ = QuickTestOf(first_);
  lastTest_ = QuickTestOf(last_);
  middleTest_ = QuickTestOf(middle_);
}

PlaceWordPattern::Form::QuickTest PlaceWordPattern::Form::QuickTestOf(std::size_t k) const {
  // A position accepts at most two plain bytes (a letter's two cases) and
  // perhaps high ones; a letter for a pair accepts high ones only.
  QuickTest test;
  int plain = 0;
  for (int b = 0; b < 256; ++b) {
    if (!accepts_[k][std::size_t(b)]) continue;
    if (b >= 128) {
      test.high = true;
      if (plain == 0) test.one = test.other = static_cast<unsigned char>(b);
    } else {
      if (plain == 0) test.one = static_cast<unsigned char>(b);
      test.other = static_cast<unsigned char>(b);
      ++plain;
    }
  }
  return test;
}

bool PlaceWordPattern::Form::MatchesAt(const unsigned char* at) const {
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

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

__attribute__((target("avx2"))) unsigned WideQuickMask(unsigned char one, unsigned char other, bool high, const char* at) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i either = _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(char(one))),
                                         _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(char(other))));
  unsigned mask = unsigned(_mm256_movemask_epi8(either));
  if (high) mask |= unsigned(_mm256_movemask_epi8(bytes));
  return mask;
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");

}  // namespace

__attribute__((target("avx2"))) std::size_t PlaceWordPattern::Form::FindWide(const char* bytes, std::size_t lastStart,
                                                                            std::size_t& start) const {
  if (!kHasAvx2) return std::string::npos;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes);
  for (; start + 31 <= lastStart; start += 32) {
    unsigned candidates = WideQuickMask(firstTest_.one, firstTest_.other, firstTest_.high, bytes + start + first_) &
                          WideQuickMask(lastTest_.one, lastTest_.other, lastTest_.high, bytes + start + last_);
    if (candidates != 0 && middle_ != first_) {
      candidates &= WideQuickMask(middleTest_.one, middleTest_.other, middleTest_.high, bytes + start + middle_);
    }
    while (candidates != 0) {
      const std::size_t at = start + std::size_t(__builtin_ctz(candidates));
      if (MatchesAt(data + at)) return at;
      candidates &= candidates - 1;
    }
  }
  return std::string::npos;
}
#else
std::size_t PlaceWordPattern::Form::FindWide(const char*, std::size_t, std::size_t&) const { return std::string::npos; }
#endif

std::size_t PlaceWordPattern::Form::FindIn(const char* bytes, std::size_t size) const {
  const std::size_t length = accepts_.size();
  if (length == 0) return 0;
  if (length > size) return size;
  if (onlyAny_) return 0;  // a word of "?" only fits at the start
  const auto* data = reinterpret_cast<const unsigned char*>(bytes);
  const std::size_t lastStart = size - length;
  std::size_t start = 0;
  if (const std::size_t wide = FindWide(bytes, lastStart, start); wide != std::string::npos) return wide;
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

std::size_t PlaceWordPattern::FindIn(const char* bytes, std::size_t size) const {
  // The earliest match of any spelling: once one is found, the others need
  // only look at the starts before it.
  std::size_t found = size;
  for (const Form& form : forms_) {
    const std::size_t limit = found == size ? size : std::min(size, found + form.length() - 1);
    // A spelling with the letter for a pair is looked for only where that
    // letter stands at all: most texts have few of them.
    if (form.CannotMatch(bytes, limit)) continue;
    const std::size_t at = form.FindIn(bytes, limit);
    if (at < limit && at < found) found = at;
  }
  return found;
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
