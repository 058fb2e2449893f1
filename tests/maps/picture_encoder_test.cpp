#include "maps/picture_encoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "maps/picture_loader.h"

namespace {

TEST(PictureEncoderTest, RunsOfNibblesBecomeRunCharacters) {
  // Twelve lit pixels and four dark ones: three nibbles 15 ("O") and one 0 (" ").
  std::vector<std::uint8_t> pixels(12, 1);
  EXPECT_EQ(EncodePicture(pixels, 12, 1), "1\r\n2\r\nO \r\n");
  // A dark row of 640 pixels: 160 nibbles 0 in runs of at most 14.
  std::string dark = EncodePicture(std::vector<std::uint8_t>(640, 0), 640, 1);
  EXPECT_EQ(dark, "1\r\n80\r\n" + std::string(11, '\xF0') + "p\r\n");
  // Alternating nibbles: one character each.
  std::vector<std::uint8_t> alternating;
  for (int nibble = 0; nibble < 4; ++nibble) {
    for (int bit = 0; bit < 4; ++bit) alternating.push_back(nibble % 2 == 0 ? (bit == 0) : (bit == 3));
  }
  EXPECT_EQ(EncodePicture(alternating, 16, 1), "1\r\n2\r\n(!(!\r\n");
}

TEST(PictureEncoderTest, SizesThatDoNotMatchGiveNothing) {
  EXPECT_EQ(EncodePicture({1, 0, 1}, 2, 2), "");
  EXPECT_EQ(EncodePicture({}, 0, 0), "");
  EXPECT_EQ(EncodeLogo({1}, -1, -1), "");
}

TEST(PictureEncoderTest, LogoHeaderIsThirteenBytes) {
  std::string logo = EncodeLogo(std::vector<std::uint8_t>(640 * 175, 0), 640, 175);
  EXPECT_EQ(logo.substr(0, kLogoHeaderBytes + 1), "  175\r\n  80\r\n\xF0");
  std::string small = EncodeLogo(std::vector<std::uint8_t>(8, 1), 8, 1);
  EXPECT_EQ(small, "    1\r\n   1\r\n?\r\n");  // two nibbles 15: one run
  std::string wide = EncodeLogo(std::vector<std::uint8_t>(16376 * 2, 0), 16376, 2);
  EXPECT_EQ(wide.substr(0, kLogoHeaderBytes), "  2\r\n  2047\r\n");
}

// The logo delivered with the program: its picture data starts at byte 14 and
// its first 175 lines each hold exactly the 160 nibbles of a screen row.
TEST(PictureEncoderTest, DemoLogoIsWellFormed) {
  std::ifstream in(TERRIX_SOURCE_DIR "/data/demo/LOGO.SYS", std::ios::binary);
  ASSERT_TRUE(in) << "data/demo/LOGO.SYS is missing";
  std::string file((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(file.size(), std::size_t(kLogoHeaderBytes));
  std::size_t lineEnd = file.find("\r\n");
  std::size_t secondEnd = file.find("\r\n", lineEnd + 2);
  EXPECT_EQ(secondEnd + 2, std::size_t(kLogoHeaderBytes));
  EXPECT_EQ(std::stoi(file.substr(lineEnd + 2)), kMapWindowBytes);
  std::size_t at = kLogoHeaderBytes;
  for (int line = 1; line <= kMapWindowRows; ++line) {
    std::size_t end = file.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "line " << line;
    int nibbles = 0;
    for (std::size_t i = at; i < end; ++i) nibbles += static_cast<unsigned char>(file[i]) / 16 - 1;
    ASSERT_EQ(nibbles, 2 * kMapWindowBytes) << "line " << line;
    at = end + 2;
  }
}

}  // namespace
