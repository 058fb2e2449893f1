/*
 * Checks the small helpers that trim, replace and clamp. TrimBlanks returns a new text, while
 * ReplaceChar edits its argument in place and leaves it alone when either character text is empty.
 * Clamp takes the value, then the minimum, then the maximum.
 */
#include <gtest/gtest.h>

#include <string>

#include "util/text_routines.h"

namespace {

TEST(TrimBlanksTest, RemovesBlanksAndNulsFromBothEndsOnly) {
  EXPECT_EQ(TrimBlanks("  AB C  "), "AB C");
  // The explicit length keeps the NULs in the text; a plain literal would end at the first one.
  EXPECT_EQ(TrimBlanks(std::string("\0 X\0", 4)), "X");
  EXPECT_EQ(TrimBlanks("\tX\t"), "\tX\t");  // tabs stay
  EXPECT_EQ(TrimBlanks("     "), "");
  EXPECT_EQ(TrimBlanks(std::string(" \0 ", 3)), "");
  EXPECT_EQ(TrimBlanks(""), "");
}

TEST(ReplaceCharTest, ReplacesEveryOccurrenceOfTheFirstCharacter) {
  std::string keys = "1A<2B<";
  ReplaceChar(keys, "<", "\r");
  EXPECT_EQ(keys, "1A\r2B\r");

  std::string text = "a-b-c";
  ReplaceChar(text, "-x", "+y");  // only the first characters count
  EXPECT_EQ(text, "a+b+c");
}

TEST(ReplaceCharTest, AnEmptyTextChangesNothing) {
  std::string text = "a-b";
  ReplaceChar(text, "", "+");
  EXPECT_EQ(text, "a-b");
  ReplaceChar(text, "-", "");
  EXPECT_EQ(text, "a-b");
  std::string empty;
  ReplaceChar(empty, "-", "+");
  EXPECT_EQ(empty, "");
}

TEST(ClampTest, BringsValuesIntoRange) {
  EXPECT_EQ(Clamp(12, 1, 9), 9);
  EXPECT_EQ(Clamp(0, 1, 9), 1);
  EXPECT_EQ(Clamp(-3, 1, 9), 1);
  EXPECT_EQ(Clamp(5, 1, 9), 5);
  EXPECT_EQ(Clamp(-32768, -1, 0), -1);  // signed comparison
  EXPECT_EQ(Clamp(5, 9, 1), 9);         // empty range: the minimum is tested first
}

}  // namespace
