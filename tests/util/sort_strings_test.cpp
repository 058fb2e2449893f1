/*
 * Checks SortStrings on small hand-written lists and then against std::sort on larger ones. Lists
 * count from 1: Listed puts a marker in entry 0, and comparing whole lists also proves that the
 * marker did not move. The count argument is therefore the index of the last entry to sort, and a
 * nonzero last argument means descending order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "util/text_routines.h"

namespace {

// Entry 0 of a list is never sorted; the helpers keep a marker there.
std::vector<std::string> Listed(std::vector<std::string> items) {
  items.insert(items.begin(), "<unused>");
  return items;
}

TEST(SortStringsTest, PrefixFirstAndCodesUnsigned) {
  // \xe9 is code 233 and belongs after "a" (97); compared as a signed char it would be negative
  // and come first.
  auto list = Listed({"C", "BA", "a", "B", "A", "\xe9t\xe9", "Z"});
  SortStrings(list, 7, 0);
  EXPECT_EQ(list, Listed({"A", "B", "BA", "C", "Z", "a", "\xe9t\xe9"}));
}

TEST(SortStringsTest, DescendingReversesTheOrder) {
  auto list = Listed({"B", "C", "BA", "A", ""});
  SortStrings(list, 5, -1);
  EXPECT_EQ(list, Listed({"C", "BA", "B", "A", ""}));
}

TEST(SortStringsTest, OnlyEntriesOneToCountMove) {
  auto list = Listed({"D", "C", "B", "A"});
  SortStrings(list, 2, 0);
  EXPECT_EQ(list, Listed({"C", "D", "B", "A"}));
}

TEST(SortStringsTest, CountsOfZeroAndOneAndTooLargeCounts) {
  auto list = Listed({"B", "A"});
  SortStrings(list, 0, 0);
  EXPECT_EQ(list, Listed({"B", "A"}));
  SortStrings(list, 1, 0);
  EXPECT_EQ(list, Listed({"B", "A"}));
  SortStrings(list, 50, 0);  // cut to the entries that exist
  EXPECT_EQ(list, Listed({"A", "B"}));
  // This list lacks even the marker entry, so the count has to be cut to nothing.
  std::vector<std::string> empty;
  SortStrings(empty, 3, 0);
  EXPECT_TRUE(empty.empty());
}

TEST(SortStringsTest, AgreesWithAReferenceOrderOnAwkwardInputs) {
  // The fixed seed repeats the same inputs on every run, so a failure can be reproduced.
  std::mt19937 random(1234);
  const std::vector<std::vector<std::string>> inputs = [&] {
    std::vector<std::vector<std::string>> sets;
    std::vector<std::string> sorted, reversed, equal, mixed;
    for (int k = 0; k < 500; ++k) {
      // Starting at 10000 keeps all numbers five digits long, so their text order is their numeric
      // order.
      sorted.push_back(std::to_string(10000 + k));
      equal.push_back("SAME");
      std::string s;
      // Lengths 0 to 3 over three characters allow only 40 different strings, so the 500 entries
      // hold many duplicates, prefixes and empty strings.
      const int length = static_cast<int>(random() % 4);
      for (int c = 0; c < length; ++c) s.push_back(static_cast<char>("AB\xff"[random() % 3]));
      mixed.push_back(s);
    }
    reversed.assign(sorted.rbegin(), sorted.rend());
    sets = {sorted, reversed, equal, mixed};
    return sets;
  }();
  for (const auto& input : inputs) {
    for (int descending : {0, 1}) {
      auto list = Listed(input);
      SortStrings(list, static_cast<int>(input.size()), descending);
      auto expected = input;
      std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
      });
      // Equal strings cannot be told apart, so reversing the ascending order is a valid reference
      // whatever order the sort leaves duplicates in.
      if (descending != 0) std::reverse(expected.begin(), expected.end());
      EXPECT_EQ(list, Listed(expected));
    }
  }
}

}  // namespace
