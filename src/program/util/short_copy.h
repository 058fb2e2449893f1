#pragma once
#include <cstddef>
#include <cstring>

// Copies count bytes that do not overlap, as memcpy does, for the few-byte
// pieces that texts are built of (a field, a unit name, a label): two
// fixed-size copies that may overlap in the middle instead of a loop or a
// library call, which cost more than such a piece.
inline void CopyShort(char* to, const char* from, std::size_t count) {
  if (count >= 8) {
    if (count > 16) {
      std::memcpy(to, from, count);
      return;
    }
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else if (count > 0) {
    to[0] = from[0];
    to[count / 2] = from[count / 2];
    to[count - 1] = from[count - 1];
  }
}
