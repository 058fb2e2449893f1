#include <gtest/gtest.h>

#include <string>

#include "util/text_routines.h"

namespace {

TEST(CharAtTest, GivesCodesInsideAndMinusOneOutside) {
  const std::string abc = "ABC";
  EXPECT_EQ(CharAt(abc, 0), -1);
  EXPECT_EQ(CharAt(abc, -5), -1);
  EXPECT_EQ(CharAt(abc, 1), 65);
  EXPECT_EQ(CharAt(abc, 3), 67);
  EXPECT_EQ(CharAt(abc, 4), -1);
  EXPECT_EQ(CharAt("", 1), -1);
  // Codes above 127 come back unsigned.
  EXPECT_EQ(CharAt("\xf8", 1), 248);
}

TEST(StringLengthTest, CountsEveryByte) {
  EXPECT_EQ(StringLength(""), 0);
  EXPECT_EQ(StringLength(std::string("a\0b", 3)), 3);
}

struct FindCase {
  int start;
  std::string text;
  std::string pattern;
  int expected;
};

class FindTextTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindTextTest, FindsFirstMatch) {
  const FindCase& c = GetParam();
  EXPECT_EQ(FindText(c.start, c.text, c.pattern), c.expected)
      << "start " << c.start << " text '" << c.text << "' pattern '" << c.pattern << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindTextTest,
    testing::Values(FindCase{1, "TERRIX /l /p", "/L", 8},       // case folded
                    FindCase{1, "TERRIX /L", "/l", 8},          // both ways
                    FindCase{0, "TERRIX /L", "/L", 0},          // start 0
                    FindCase{-1, "TERRIX /L", "/L", 0},
                    FindCase{10, "TERRIX /L", "/L", 0},         // start beyond the end
                    FindCase{9, "TERRIX /L", "L", 9},           // start at the last character
                    FindCase{1, "", "", 0},                     // empty text wins over empty pattern
                    FindCase{3, "ABCDE", "", 3},                // empty pattern gives start
                    FindCase{1, "C:/LOG", "/L", 3},
                    FindCase{1, "MAP1.CGA", "MAP?.CGA", 1},     // wildcard
                    FindCase{1, "xxMAPZ.CGA", "map?.cga", 3},
                    FindCase{1, "ABC", "?", 1},
                    FindCase{4, "ABAB", "AB", 0},               // pattern no longer fits
                    FindCase{2, "ABAB", "AB", 3},
                    FindCase{1, "AB", "ABC", 0},
                    FindCase{1, "A?C", "?", 1},                 // "?" in the text is not special
                    FindCase{1, "xyz", "X?Z", 1},
                    FindCase{1, "\xe0", "\xc0", 0},             // only a to z are folded
                    FindCase{1, "[", "{", 0}));

struct ReverseCase {
  int limit;
  std::string text;
  std::string pattern;
  int expected;
};

class FindTextReverseTest : public testing::TestWithParam<ReverseCase> {};

TEST_P(FindTextReverseTest, FindsRightmostMatch) {
  const ReverseCase& c = GetParam();
  EXPECT_EQ(FindTextReverse(c.limit, c.text, c.pattern), c.expected)
      << "limit " << c.limit << " text '" << c.text << "' pattern '" << c.pattern << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindTextReverseTest,
    testing::Values(ReverseCase{-1, "ab\rcd\ref", "\r", 6},  // the last carriage return
                    ReverseCase{-1, "abcabc", "ABC", 4},
                    ReverseCase{5, "abcabc", "abc", 4},     // match may end beyond the limit
                    ReverseCase{3, "abcabc", "abc", 1},
                    ReverseCase{1, "abcabc", "bc", 0},
                    ReverseCase{0, "abcabc", "a", 0},       // limit 0 allows no start
                    ReverseCase{-2, "abcabc", "a", 0},
                    ReverseCase{100, "abcabc", "c", 6},     // limit beyond the text
                    ReverseCase{-1, "ab", "abc", 0},        // pattern longer than the text
                    ReverseCase{-1, "", "a", 0},
                    ReverseCase{-1, "a1b2", "?2", 3},
                    ReverseCase{-1, "abc", "", 3},
                    ReverseCase{2, "abc", "", 2},
                    ReverseCase{-1, "abc", "x", 0}));

}  // namespace
