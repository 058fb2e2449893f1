#pragma once
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>

// The character encoding of a place list. Lists are UTF-8 as a rule; older
// ones (a spreadsheet's CSV export, GeoNames' dumps of long ago) are Latin-1,
// and any other encoding ICU knows can be named.

// The offset of the first byte that is not part of valid UTF-8, nothing when
// the whole file is valid; false in `readable` when it cannot be read.
std::optional<std::int64_t> FirstInvalidUtf8(const std::string& path, bool& readable);

// Turns text of one encoding into UTF-8, piece after piece (a character may
// be split between two pieces).
class TextDecoder {
 public:
  explicit TextDecoder(const std::string& encoding);
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;
  bool Known() const { return converter_ != nullptr; }
  // The UTF-8 of the next piece; `last` with the final one.
  std::string ToUtf8(const char* bytes, std::size_t size, bool last);
  std::string ToUtf8(const std::string& text) { return ToUtf8(text.data(), text.size(), true); }

 private:
  struct UConverter* converter_ = nullptr;
};

// A stream of the UTF-8 of a file in another encoding, read a piece at a time.
class DecodingStreamBuffer : public std::streambuf {
 public:
  DecodingStreamBuffer(std::istream& raw, TextDecoder& decoder) : raw_(raw), decoder_(decoder) {}

 protected:
  int_type underflow() override;

 private:
  std::istream& raw_;
  TextDecoder& decoder_;
  std::string decoded_;
  bool ended_ = false;
};
