// FindText finds its candidates by the pattern's first character (memchr for
// one that matches only itself, for both cases of a letter): whatever the way,
// the result must be that of trying every position in turn.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "util/text_routines.h"

namespace {

int EveryPosition(int start, const std::string& text, const std::string& pattern) {
  auto fold = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; };
  if (start < 1 || text.empty() || start > int(text.size())) return 0;
  if (pattern.empty()) return start;
  for (std::size_t p = std::size_t(start - 1); p + pattern.size() <= text.size(); ++p) {
    bool match = true;
    for (std::size_t k = 0; k < pattern.size() && match; ++k) {
      match = pattern[k] == '?' || fold(static_cast<unsigned char>(pattern[k])) == fold(static_cast<unsigned char>(text[p + k]));
    }
    if (match) return int(p + 1);
  }
  return 0;
}

TEST(FindTextCandidatesTest, LetterFirstPatternsFindTheFirstMatchInEitherCase) {
  const struct {
    int start;
    const char* text;
    const char* pattern;
    int found;
  } cases[] = {
      {1, "xaxAbc", "ABC", 4},   // a lower-case candidate that fails before an upper-case one that matches
      {1, "xAxabc", "abc", 4},
      {5, "abcabcABC", "abc", 7},
      {1, "bern", "BERN", 1},
      {1, "Bernau bei Berlin", "BERLIN", 12},
      {1, "Bern", "BERNE", 0},   // the pattern runs past the end
      {1, "zzzz", "z?z", 1},
      {2, "zzzz", "Z?Z", 2},
      {3, "zzzz", "Z?Z", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FindText(c.start, c.text, c.pattern), c.found) << c.text << " " << c.pattern;
}

TEST(FindTextCandidatesTest, AgreesWithTryingEveryPosition) {
  std::mt19937 random(7);
  const std::string alphabet = "aAbB?,\r\n\"1.";
  auto text = [&](std::size_t length) {
    std::string t;
    for (std::size_t i = 0; i < length; ++i) t.push_back(alphabet[random() % alphabet.size()]);
    return t;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string haystack = text(random() % 40);
    std::string pattern = text(random() % 4);
    int start = int(random() % 44) - 2;
    ASSERT_EQ(FindText(start, haystack, pattern), EveryPosition(start, haystack, pattern))
        << "start " << start << " text [" << haystack << "] pattern [" << pattern << "]";
  }
}

}  // namespace
