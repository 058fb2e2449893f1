/*
 * Checks two ways of cutting a text into fields. NextToken keeps its state with the caller, in a
 * position that counts from 1 and moves past each delimiter. NextField keeps a delimiter and a
 * scan position between calls, so a new text needs ResetFieldScan first and a changed delimiter
 * has to be put back. NextToken keeps leading blanks in the field, NextField drops them, and both
 * give empty fields once the text is used up.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "util/text_routines.h"

namespace {

TEST(NextTokenTest, EmptyFieldBetweenTwoDelimiters) {
  const std::string text = "A,,B";
  int pos = 1;
  EXPECT_EQ(NextToken(pos, text, ","), "A");
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(NextToken(pos, text, ","), "");
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(NextToken(pos, text, ","), "B");
  // One past the last character marks the end, and further calls leave the position there.
  EXPECT_EQ(pos, 5);
  EXPECT_EQ(NextToken(pos, text, ","), "");
  EXPECT_EQ(pos, 5);
}

TEST(NextTokenTest, LeadingBlanksStayInTheFieldEvenWhenTheyAreDelimiters) {
  int pos = 1;
  EXPECT_EQ(NextToken(pos, "  AB,C", ","), "  AB");
  EXPECT_EQ(pos, 6);
  pos = 1;
  // The blanks in front are passed over before the search for a delimiter starts, so the space at
  // 6 ends the field and not the one at 1.
  EXPECT_EQ(NextToken(pos, " \t AB CD", " "), " \t AB");
  EXPECT_EQ(pos, 7);
  pos = 1;
  EXPECT_EQ(NextToken(pos, std::string("\0X\"Y", 4), "\""), std::string("\0X", 2));
  EXPECT_EQ(pos, 4);
}

TEST(NextTokenTest, QuotedDatabaseRecord) {
  // The opening quote ends an empty first field, and the comma between the quoted parts is a field
  // of its own. The closing quote moves the position to 16, past the 15 characters, so no empty
  // field follows.
  const std::string record = "\"BERLIN\",\"13.4\"";
  int pos = 1;
  std::vector<std::string> fields;
  while (pos <= static_cast<int>(record.size())) fields.push_back(NextToken(pos, record, "\""));
  EXPECT_EQ(fields, (std::vector<std::string>{"", "BERLIN", ",", "13.4"}));
}

TEST(NextTokenTest, PositionBelowOneCountsAsOne) {
  int pos = -3;
  EXPECT_EQ(NextToken(pos, "XY;Z", ";"), "XY");
  EXPECT_EQ(pos, 4);
}

TEST(NextTokenTest, AnyCharacterOfTheDelimiterTextEndsTheField) {
  int pos = 1;
  EXPECT_EQ(NextToken(pos, "A;B,C", ",;"), "A");
  EXPECT_EQ(NextToken(pos, "A;B,C", ",;"), "B");
  EXPECT_EQ(NextToken(pos, "A;B,C", ",;"), "C");
}

// The delimiter outlives a test, so the fixture saves it before setting the comma and restores it
// afterwards, even when a test has failed.
class NextFieldTest : public testing::Test {
 protected:
  void SetUp() override {
    savedDelimiter_ = FieldDelimiter();
    SetFieldDelimiter(',');
    ResetFieldScan();
  }
  void TearDown() override { SetFieldDelimiter(savedDelimiter_); }

  std::vector<std::string> Fields(const std::string& text, int count) {
    ResetFieldScan();
    std::vector<std::string> fields;
    for (int k = 0; k < count; ++k) fields.push_back(NextField(text));
    return fields;
  }

 private:
  int savedDelimiter_ = ',';
};

TEST_F(NextFieldTest, SentenceWithEmptyField) {
  EXPECT_EQ(Fields("$GPRMC,,A", 5), (std::vector<std::string>{"$GPRMC", "", "A", "", ""}));
}

TEST_F(NextFieldTest, LeadingBlanksAndTabsSkippedTrailingOnesKept) {
  EXPECT_EQ(Fields(" \tA ,  B\t,C", 3), (std::vector<std::string>{"A ", "B\t", "C"}));
}

TEST_F(NextFieldTest, TrailingDelimiterAndBlankTail) {
  EXPECT_EQ(Fields("A,", 3), (std::vector<std::string>{"A", "", ""}));
  // The blanks after the comma are skipped as leading ones, which leaves an empty field.
  EXPECT_EQ(Fields("A,   ", 3), (std::vector<std::string>{"A", "", ""}));
  EXPECT_EQ(Fields("", 2), (std::vector<std::string>{"", ""}));
}

TEST_F(NextFieldTest, ResetStartsAgainAndDelimiterCanBeSwapped) {
  EXPECT_EQ(NextField("A,B"), "A");
  // Without the reset the next call would go on behind the comma and give "B".
  ResetFieldScan();
  EXPECT_EQ(NextField("A,B"), "A");

  // The serial driver's way: save the delimiter, parse with its own, put it back.
  const int saved = FieldDelimiter();
  EXPECT_EQ(saved, ',');
  SetFieldDelimiter(':');
  EXPECT_EQ(Fields("COM1:4800,N", 2), (std::vector<std::string>{"COM1", "4800,N"}));
  SetFieldDelimiter(saved);
  EXPECT_EQ(FieldDelimiter(), ',');
}

TEST_F(NextFieldTest, FieldOverloadReusesTheGivenText) {
  std::string field = "previous contents that are long enough for the heap";
  NextField("X,Y", field);
  EXPECT_EQ(field, "X");
  NextField("X,Y", field);
  EXPECT_EQ(field, "Y");
  NextField("X,Y", field);
  EXPECT_EQ(field, "");
}

TEST_F(NextFieldTest, DelimiterAboveAsciiIsAnUnsignedCode) {
  SetFieldDelimiter(0xf8);
  EXPECT_EQ(FieldDelimiter(), 0xf8);
  EXPECT_EQ(Fields("48\xf8" "07", 2), (std::vector<std::string>{"48", "07"}));
}

// The delimiter is looked for eight characters at a time: every length and
// place of it, and bytes next to its code (a borrow in the test marks bytes
// above the delimiter, never below), give the fields a plain search gives.
TEST_F(NextFieldTest, FieldsOfEveryLengthSplitAsAPlainSearchSplitsThem) {
  std::mt19937 random(3);
  // "+" and "-" are the codes just below and above the comma, and \xAC is the comma with its top
  // bit set. The comma is listed twice to make short and empty fields more frequent.
  const char alphabet[] = {',', ',', '-', '+', 'A', '0', ' ', '\t', '\xAC', '\x2B', '\x2D', '\0'};
  for (int k = 0; k < 20000; ++k) {
    std::string text;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) text += alphabet[random() % sizeof alphabet];
    std::vector<std::string> expected;
    std::size_t at = 0;
    // Twelve calls whatever the text holds: shorter texts must go on giving empty fields, and
    // longer ones are compared in their first twelve.
    for (int field = 0; field < 12; ++field) {
      if (at >= text.size()) {
        expected.push_back("");
        continue;
      }
      while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
      const std::size_t comma = text.find(',', at);
      const std::size_t end = comma == std::string::npos ? text.size() : comma;
      expected.push_back(text.substr(at, end - at));
      // Steps over the comma, or stays at the end so that the remaining fields are empty.
      at = end < text.size() ? end + 1 : text.size();
    }
    ASSERT_EQ(Fields(text, 12), expected) << '"' << text << '"';
  }
}

}  // namespace
