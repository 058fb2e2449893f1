#include "mkplaces/mkplaces_encoding.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <fstream>
#include <vector>

namespace {

constexpr std::size_t kPiece = 1 << 16;

// The length of the UTF-8 sequence that the lead byte begins, 0 when it
// cannot begin one.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether the continuation byte at index k of a sequence with this lead is
// allowed: overlong forms, surrogates and code points past U+10FFFF are not.
bool ContinuationAllowed(unsigned char lead, int k, unsigned char byte) {
  if ((byte & 0xC0) != 0x80) return false;
  if (k != 1) return true;
  if (lead == 0xE0) return byte >= 0xA0;
  if (lead == 0xED) return byte <= 0x9F;
  if (lead == 0xF0) return byte >= 0x90;
  if (lead == 0xF4) return byte <= 0x8F;
  return true;
}

}  // namespace

std::optional<std::int64_t> FirstInvalidUtf8(const std::string& path, bool& readable) {
  std::ifstream in(path, std::ios::binary);
  readable = bool(in);
  if (!readable) return std::nullopt;
  std::vector<char> piece(kPiece);
  std::int64_t offset = 0;  // of the sequence being checked
  unsigned char lead = 0;
  int expected = 0, seen = 0;
  while (in) {
    in.read(piece.data(), std::streamsize(piece.size()));
    const std::size_t got = std::size_t(in.gcount());
    for (std::size_t i = 0; i < got; ++i) {
      const auto byte = static_cast<unsigned char>(piece[i]);
      if (seen < expected) {
        if (!ContinuationAllowed(lead, seen, byte)) return offset;
        if (++seen == expected) offset += expected;
        continue;
      }
      if (byte < 0x80) {
        ++offset;
        continue;
      }
      lead = byte;
      expected = SequenceLength(byte);
      if (expected == 0) return offset;
      seen = 1;
    }
  }
  if (in.bad()) readable = false;
  if (seen < expected) return offset;  // cut off at the end
  return std::nullopt;
}

TextDecoder::TextDecoder(const std::string& encoding) {
  UErrorCode status = U_ZERO_ERROR;
  converter_ = ucnv_open(encoding.c_str(), &status);
  if (U_FAILURE(status)) converter_ = nullptr;
}

TextDecoder::~TextDecoder() {
  if (converter_ != nullptr) ucnv_close(converter_);
}

std::string TextDecoder::ToUtf8(const char* bytes, std::size_t size, bool last) {
  if (converter_ == nullptr) return std::string();
  // Every byte gives at most two UTF-16 units, so one call takes the piece.
  std::vector<UChar> units(size * 2 + 4);
  UChar* target = units.data();
  const char* source = bytes;
  UErrorCode status = U_ZERO_ERROR;
  ucnv_toUnicode(converter_, &target, units.data() + units.size(), &source, bytes + size, nullptr, UBool(last), &status);
  const auto unitCount = int32_t(target - units.data());
  std::string utf8(std::size_t(unitCount) * 3, '\0');
  int32_t written = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8WithSub(utf8.data(), int32_t(utf8.size()), &written, units.data(), unitCount, 0xFFFD, nullptr, &status);
  utf8.resize(U_SUCCESS(status) ? std::size_t(written) : 0);
  return utf8;
}

DecodingStreamBuffer::int_type DecodingStreamBuffer::underflow() {
  while (gptr() == egptr()) {
    if (ended_) return traits_type::eof();
    std::vector<char> piece(kPiece);
    raw_.read(piece.data(), std::streamsize(piece.size()));
    const std::size_t got = std::size_t(raw_.gcount());
    ended_ = got < piece.size();
    decoded_ = decoder_.ToUtf8(piece.data(), got, ended_);
    setg(decoded_.data(), decoded_.data(), decoded_.data() + decoded_.size());
  }
  return traits_type::to_int_type(*gptr());
}
