#include "util/line_splitter.h"

#include <gtest/gtest.h>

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

}  // namespace
