#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "util/byte_scan.h"

// Splits bytes into lines the way the replay reads a log file: a line ends at
// CR LF, at a lone CR or at a lone LF (receivers and editors write all three),
// and a last line without an ending counts when it is not empty. The bytes may
// arrive in pieces of any size; a CR LF split between two pieces is still one
// line end. Each line is handed over without its ending, in a string that keeps
// its capacity, so a long stream of lines costs no allocation once warm.
class LineSplitter {
 public:
  // Calls visit(const std::string& line) for every line completed by these bytes.
  template <typename Visit>
  void Feed(const char* bytes, std::size_t count, Visit&& visit) {
    const char* p = bytes;
    const char* const end = bytes + count;
    if (p < end && afterCarriageReturn_ && *p == '\n') ++p;
    afterCarriageReturn_ = false;
    while (p < end) {
      const char* lineEnd = FindLineEnd(p, end);
      line_.append(p, lineEnd);
      if (lineEnd == end) return;  // continues in the next piece
      visit(static_cast<const std::string&>(line_));
      line_.clear();
      p = lineEnd + 1;
      if (*lineEnd == '\r') {
        if (p == end) {
          afterCarriageReturn_ = true;
        } else if (*p == '\n') {
          ++p;
        }
      }
    }
  }

  // The end of the bytes: hands over a last line that had no ending.
  template <typename Visit>
  void Finish(Visit&& visit) {
    if (!line_.empty()) visit(static_cast<const std::string&>(line_));
    line_.clear();
    afterCarriageReturn_ = false;
  }

 private:
  // The first CR or LF from p on, or end: decoding a long log spends much of
  // its time on line ends.
  static const char* FindLineEnd(const char* p, const char* end) {
    return byte_scan::FindFirst(
        p, end, [](std::uint64_t word) { return byte_scan::BytesEqual(word, '\r') | byte_scan::BytesEqual(word, '\n'); },
        [](unsigned char c) { return c == '\r' || c == '\n'; });
  }

  std::string line_;
  bool afterCarriageReturn_ = false;  // the last piece ended in CR: an LF first in the next belongs to it
};
