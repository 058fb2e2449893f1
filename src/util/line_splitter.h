#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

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
  // The first CR or LF from p on, or end, eight bytes at a time: a byte equal
  // to CR or LF is a zero byte of its XOR with that byte, and the lowest zero
  // byte of x shows as the lowest high bit of (x - 0x01..01) & ~x & 0x80..80
  // (a borrow can only mark bytes above it; in memory order the lowest byte
  // comes first). Decoding a long log spends much of its time on line ends.
  static const char* FindLineEnd(const char* p, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
      constexpr std::uint64_t kOnes = 0x0101010101010101u;
      constexpr std::uint64_t kHighBits = 0x8080808080808080u;
      for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        const std::uint64_t cr = word ^ (kOnes * '\r');
        const std::uint64_t lf = word ^ (kOnes * '\n');
        const std::uint64_t found = (((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf)) & kHighBits;
        if (found != 0) return p + std::countr_zero(found) / 8;
      }
    }
    while (p < end && *p != '\r' && *p != '\n') ++p;
    return p;
  }

  std::string line_;
  bool afterCarriageReturn_ = false;  // the last piece ended in CR: an LF first in the next belongs to it
};
