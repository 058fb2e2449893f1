#include "util/line_splitter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The lines of bytes when they arrive in pieces of pieceSize bytes.
std::vector<std::string> Split(const std::string& bytes, std::size_t pieceSize) {
  std::vector<std::string> lines;
  auto keep = [&lines](const std::string& line) { lines.push_back(line); };
  LineSplitter splitter;
  for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
    splitter.Feed(bytes.data() + at, std::min(pieceSize, bytes.size() - at), keep);
  }
  splitter.Finish(keep);
  return lines;
}

struct SplitCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(LineSplitterTest, EndsLinesAtCrLfCrOrLfWhereverThePiecesBreak) {
  const SplitCase cases[] = {
      {"CrLf", "a\r\nb\r\n", {"a", "b"}},
      {"CrOnly", "a\rb\rc\r", {"a", "b", "c"}},
      {"LfOnly", "a\nb\n", {"a", "b"}},
      {"Mixed", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"LastLineWithoutEnding", "a\r\nlast", {"a", "last"}},
      {"EmptyLinesCount", "\r\n\r\n", {"", ""}},
      {"TwoCarriageReturns", "a\r\r\nb", {"a", "", "b"}},
      {"LfThenCr", "a\n\rb", {"a", "", "b"}},
      {"Nothing", "", {}},
  };
  for (const SplitCase& c : cases) {
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1000}}) {
      EXPECT_EQ(Split(c.bytes, piece), c.lines) << c.name << " in pieces of " << piece;
    }
  }
}

TEST(LineSplitterTest, FinishStartsAfreshForTheNextStream) {
  std::vector<std::string> lines;
  auto keep = [&lines](const std::string& line) { lines.push_back(line); };
  LineSplitter splitter;
  splitter.Feed("a\r", 2, keep);
  splitter.Finish(keep);
  splitter.Feed("\nb", 2, keep);  // a new stream: its first LF is a line end of its own
  splitter.Finish(keep);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "b"}));
}

// Line ends are looked for eight bytes at a time: long and short lines, ends
// at every place, in pieces of every size give the lines a plain search gives.
TEST(LineSplitterTest, LongAndShortLinesSplitAsAPlainSearchSplitsThem) {
  std::mt19937 random(5);
  const char alphabet[] = {'\r', '\n', 'x', '\x8D', '\x8A', '\x0C', '\x0E', '$'};
  for (int k = 0; k < 2000; ++k) {
    std::string bytes;
    const int length = static_cast<int>(random() % 90);
    for (int i = 0; i < length; ++i) bytes += random() % 4 == 0 ? alphabet[random() % sizeof alphabet] : 'a';
    std::vector<std::string> expected;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\r' || bytes[i] == '\n') {
        expected.push_back(line);
        line.clear();
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      } else {
        line += bytes[i];
      }
    }
    if (!line.empty()) expected.push_back(line);
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{9}, std::size_t{100}}) {
      ASSERT_EQ(Split(bytes, piece), expected) << "in pieces of " << piece;
    }
  }
}

}  // namespace
