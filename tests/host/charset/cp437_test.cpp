#include "host/charset/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace host {
namespace {

TEST(Cp437Test, KnownCodesMapToTheirUnicodeLook) {
  struct Case {
    unsigned char code;
    char32_t codePoint;
  };
  const Case cases[] = {
      {'A', U'A'},     {' ', U' '},     {0, U' '},         {1, U'\u263A'}, {13, U'\u266A'},
      {31, U'\u25BC'}, {127, U'\u2302'}, {0x80, U'\u00C7'}, {0xB3, U'\u2502'},
      {0xC4, U'\u2500'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'},
      {248, U'\u00B0'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::uint32_t{PcCharToUnicode(c.code)}, std::uint32_t{c.codePoint}) << "code " << int(c.code);
  }
}

TEST(Cp437Test, EveryCodeButZeroRoundTripsThroughUnicode) {
  // A duplicated or mistyped entry in the table shows as a code that comes back as another.
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(UnicodeToPcChar(PcCharToUnicode(static_cast<unsigned char>(code))), code)
        << "code " << code;
  }
  EXPECT_EQ(UnicodeToPcChar(U' '), 32);
  EXPECT_EQ(UnicodeToPcChar(U'\r'), 13);  // a line end, not the note picture
  EXPECT_EQ(UnicodeToPcChar(U'\u20AC'), -1);  // the euro sign came after the PC
}

TEST(Cp437Test, TextsConvertBothWays) {
  EXPECT_EQ(PcToUtf8("45\xF8N 7\xF8W"), "45°N 7°W");
  EXPECT_EQ(PcToUtf8(std::string("\xC9\xCD\xBB", 3)), "╔═╗");
  EXPECT_EQ(PcToUtf8(std::string(1, '\0')), " ");
  EXPECT_EQ(Utf8ToPc("45°N ╔═╗ ☺"), "45\xF8N \xC9\xCD\xBB \x01");
  EXPECT_EQ(Utf8ToPc("5 €"), "5 ?");
  // Malformed bytes: a lone continuation byte, a cut-off sequence.
  EXPECT_EQ(Utf8ToPc("a\x80" "b\xC3"), "a?b?");
}

TEST(Cp437Test, Utf8EncodingAtEachLengthBoundary) {
  struct Case {
    char32_t codePoint;
    const char* utf8;
  };
  const Case cases[] = {
      {0x7F, "\x7F"},         {0x80, "\xC2\x80"},         {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"}, {0xFFFF, "\xEF\xBF\xBF"},  {0x10000, "\xF0\x90\x80\x80"},
      {0xD800, "\xEF\xBF\xBD"},  // a lone surrogate is no character
  };
  for (const Case& c : cases) {
    std::string encoded = EncodeUtf8(c.codePoint);
    EXPECT_EQ(encoded, c.utf8) << std::hex << std::uint32_t{c.codePoint};
    if (c.codePoint == 0xD800) continue;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(encoded.data());
    EXPECT_EQ(std::uint32_t{NextUtf8(p, p + encoded.size())}, std::uint32_t{c.codePoint});
    EXPECT_EQ(p, reinterpret_cast<const unsigned char*>(encoded.data()) + encoded.size());
  }
}

}  // namespace
}  // namespace host
