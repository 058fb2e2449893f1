#pragma once
#include <cstddef>
#include <string>

namespace host {

// Tells, from bytes read in pieces of any size, when a whole NMEA sentence
// with a valid checksum has come: "$" or "!", an address of at least two
// capital letters or digits, fields of printable characters, "*", two
// hexadecimal digits and a line end, no longer than a receiver sends. Bytes
// read at the wrong line speed practically never make one, which is what
// finding a receiver's speed and a receiver rests on.
class ChecksummedSentenceWatch {
 public:
  // True when a checksummed sentence ended among these bytes.
  bool Take(const char* bytes, std::size_t count);
  bool Take(const std::string& bytes) { return Take(bytes.data(), bytes.size()); }
  // Forgets a sentence begun.
  void Reset() { line_.clear(); }

 private:
  bool Whole() const;

  std::string line_;  // from "$" on, while it can still become a sentence
};

}  // namespace host
