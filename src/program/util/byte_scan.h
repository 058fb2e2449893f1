#pragma once
// Finding the first byte of a kind in a text, eight bytes at a time: the
// tools and the parser look through millions of lines for line ends, field
// delimiters and characters that need care.
#include <bit>
#include <cstdint>
#include <cstring>

namespace byte_scan {

inline constexpr std::uint64_t kEachByte = 0x0101010101010101u;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// For eight bytes read as one word: the high bit of each byte equal to c. A
// byte equal to c is a zero byte of word ^ c..c, and a zero byte of x shows in
// the high bit of (x - 0x01..01) & ~x; a borrow can mark bytes above the
// first such byte too, but never one below it.
inline std::uint64_t BytesEqual(std::uint64_t word, unsigned char c) {
  const std::uint64_t x = word ^ (kEachByte * c);
  return (x - kEachByte) & ~x & kHighBits;
}

// The high bit of each byte below c (c at most 0x80), the same way.
inline std::uint64_t BytesBelow(std::uint64_t word, unsigned char c) {
  return (word - kEachByte * c) & ~word & kHighBits;
}

// The first byte from p on that isMarked accepts, or end. markWord gives for
// eight bytes read as one word the high bits of its marked bytes, exactly up
// to the first of them (as BytesEqual and BytesBelow give them); the lowest
// byte in memory is the lowest of the word, so that byte is the first found.
template <typename MarkWord, typename IsMarked>
const char* FindFirst(const char* p, const char* end, MarkWord markWord, IsMarked isMarked) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; end - p >= 8; p += 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      const std::uint64_t marked = markWord(word);
      if (marked != 0) return p + std::countr_zero(marked) / 8;
    }
  }
  while (p < end && !isMarked(static_cast<unsigned char>(*p))) ++p;
  return p;
}

}  // namespace byte_scan
