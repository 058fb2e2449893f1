// The block scan that lets the line search of a place database begin near
// its first possible match.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pc/dos/dos_files.h"
#include "places/place_search.h"
#include "places_fixture.h"
#include "state/shared_state.h"
#include "util/text_routines.h"

namespace {

using places_testing::CrLfLines;
using places_testing::PlacesTest;

class SkipToFirstMatchTest : public PlacesTest {
 protected:
  // Lines of 33 bytes with their CR LF: a 4096-byte block holds 124 whole
  // lines and 4 bytes of the next, so every block after the first begins
  // in the middle of a line.
  static std::vector<std::string> Lines(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) {
      std::string number = std::to_string(100000 + i);
      lines.push_back("\"Place " + number + "\",1.25,2.5,300.000");
      EXPECT_EQ(lines.back().size(), 31u);
    }
    return lines;
  }
  static constexpr int kLineBytes = 33;

  std::vector<std::string> Search(const std::string& word) {
    std::vector<std::string> found;
    SearchDatabase("CITIES.DAT", word, 99, false, [&](const std::string& line) { found.push_back(line); });
    return found;
  }
};

TEST_F(SkipToFirstMatchTest, AMatchInTheThirdBlockStartsAfterTheLastReturnOfTheSecond) {
  std::vector<std::string> lines = Lines(400);
  lines[259] = "\"Target\",9.0,9.0,9";  // line 260: in the third block (8185 to 12280)
  lines[379] = "\"Second target\",9.0,9.0,9";
  machine.WriteFile("CITIES.DAT", CrLfLines(lines));
  // Block 1 ends in line 125, whose start begins block 2; block 2 ends in
  // line 249, whose start begins block 3.
  const std::int32_t expected = 1 + 248 * kLineBytes;
  EXPECT_EQ(SkipToFirstMatch("CITIES.DAT", "TARGET"), expected);
  EXPECT_EQ(machine.ReadFile("CITIES.DAT").substr(std::size_t(expected - 1), 9), "\"Place 10");
  EXPECT_EQ(Search("target"), (std::vector<std::string>{lines[259], lines[379]}));
  EXPECT_FALSE(machine.machine->dos().IsOpen(1));
}

TEST_F(SkipToFirstMatchTest, AMatchInTheFirstBlockStartsAtTheFirstByte) {
  std::vector<std::string> lines = Lines(400);
  machine.WriteFile("CITIES.DAT", CrLfLines(lines));
  EXPECT_EQ(SkipToFirstMatch("CITIES.DAT", "PLACE 100002"), 1);
  EXPECT_EQ(SkipToFirstMatch("CITIES.DAT", "1?0124"), 1);  // line 124 ends the first block
  EXPECT_EQ(Search("P?ACE 100001").size(), 1u);
}

TEST_F(SkipToFirstMatchTest, AMatchAcrossABlockEndIsFoundInTheNextBlock) {
  std::vector<std::string> lines = Lines(400);
  machine.WriteFile("CITIES.DAT", CrLfLines(lines));
  // Line 125 is cut by the end of block 1: its name lies wholly in block 2.
  EXPECT_EQ(SkipToFirstMatch("CITIES.DAT", "PLACE 100125"), 1 + 124 * kLineBytes);
  EXPECT_EQ(Search("PLACE 100125"), std::vector<std::string>{lines[124]});
}

TEST_F(SkipToFirstMatchTest, AWordNowhereSkipsToTheLastBlock) {
  std::vector<std::string> lines = Lines(400);  // 13200 bytes
  machine.WriteFile("CITIES.DAT", CrLfLines(lines));
  // Blocks begin at lines 1, 125, 249 and 373; from 373 less than a block is left.
  EXPECT_EQ(SkipToFirstMatch("CITIES.DAT", "NOWHERE"), 1 + 372 * kLineBytes);
  EXPECT_TRUE(Search("NOWHERE").empty());
  EXPECT_EQ(Search("100400"), std::vector<std::string>{lines[399]});
}

TEST_F(SkipToFirstMatchTest, ShortEmptyAndUnbrokenFiles) {
  machine.WriteFile("CITIES.DAT", "");
  EXPECT_EQ(SkipToFirstMatch("CITIES.DAT", "X"), 1);
  EXPECT_TRUE(Search("X").empty());

  // Shorter than a block: one look at the whole file.
  machine.WriteFile("CITIES.DAT", CrLfLines({"\"A\",1,2,3", "\"B\",1,2,3"}));
  EXPECT_EQ(SkipToFirstMatch("CITIES.DAT", "\"B"), 1);
  EXPECT_EQ(SkipToFirstMatch("CITIES.DAT", "Z"), 23);  // past the last line: nothing to read
  EXPECT_TRUE(Search("Z").empty());

  // No carriage return in a block: the search starts there.
  machine.WriteFile("CITIES.DAT", std::string(10000, 'x') + "\r\n\"Y\",1,2,3\r\n");
  EXPECT_EQ(SkipToFirstMatch("CITIES.DAT", "\"Y"), 1);
  EXPECT_EQ(Search("\"Y").size(), 1u);

  // A missing file is not created by looking for it.
  EXPECT_EQ(SkipToFirstMatch("MISSING.DAT", "X"), 1);
  EXPECT_FALSE(std::filesystem::exists(machine.folder / "MISSING.DAT"));
}

TEST_F(SkipToFirstMatchTest, LinesEndedByALoneReturnKeepTheirFirstCharacter) {
  // Records ended by CR alone: the block after the last CR begins on the
  // next record's opening quote, not one character into it.
  std::string file;
  for (int i = 0; i < 300; ++i) file += "\"Place " + std::to_string(100000 + i) + "\",1.25,2.5,300\r";
  machine.WriteFile("CITIES.DAT", file);
  const std::int32_t start = SkipToFirstMatch("CITIES.DAT", "\"PLACE 100299");
  EXPECT_EQ(file[std::size_t(start - 1)], '"');
  EXPECT_EQ(Search("\"PLACE 100299").size(), 1u);
  EXPECT_EQ(Search("\"PLACE 1002").size(), 99u);

  // A lone CR as the last byte of a block: 4095 bytes of one line, then the
  // CR, then a record whose match lies wholly in the next block.
  machine.WriteFile("CITIES.DAT", std::string(4095, 'x') + "\rY" + std::string(5000, 'z') + "MATCH\r");
  EXPECT_EQ(Search("YZZ").size(), 1u);
  EXPECT_EQ(Search("Y?Z").at(0).substr(0, 3), "Yzz");
}

TEST_F(SkipToFirstMatchTest, TheSearchFindsTheSameRecordsAsFromTheFirstLine) {
  // Matches spread over many blocks and lines of varying length.
  std::vector<std::string> lines;
  for (int i = 0; i < 2000; ++i) {
    std::string name = "Town" + std::string(std::size_t(i * 7 % 50), 'a') + std::to_string(i);
    lines.push_back("\"" + name + "\"," + std::to_string(i % 360 - 180) + ".5,1.5," + std::to_string(i));
  }
  machine.WriteFile("CITIES.DAT", CrLfLines(lines));
  for (const char* word : {"Town1999", "aaaa1", "9,", "Town13??", "1.5,1999", "\"Town0"}) {
    std::vector<std::string> expected;
    for (const std::string& line : lines) {
      if (FindText(1, line, word) != 0 && expected.size() < 99) expected.push_back(line);
    }
    EXPECT_EQ(Search(word), expected) << word;
  }
}

}  // namespace
