/*
 * Writes small pictures through WritePng and reads them back through ReadPng, comparing pixels and
 * dimensions. A pixel is one byte, row after row, and comes back as 0 or 1 whatever non-zero value
 * went in. One test bypasses WritePng and encodes RGBA with libpng, so the reader's reduction of
 * colour is checked apart from the writer. The last test covers refused writes and reads.
 */
#include "support/temp_folder.h"
#include "host/screen/png_image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace host {
namespace {

class PngTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return folder_.Path(name); }

  // GoogleTest builds a new fixture for each test, so the folder object is constructed anew every
  // time.
  testing_support::TempFolder folder_{"terrix-png"};
};

TEST_F(PngTest, WrittenPixelsReadBackUnchanged) {
  struct Size {
    int width;
    int height;
  };
  // The screen, and a width that is no multiple of 8 (rows end inside a byte).
  for (Size size : {Size{640, 200}, Size{13, 5}, Size{1, 1}}) {
    SCOPED_TRACE(size.width);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.width) * size.height);
    // Values are only 0 or 1, so the exact comparison after reading holds. Index 0 gives 0 and is
    // lit, index 1 gives 7 % 5 = 2 and is dark, index 11 gives 80 % 5 = 0 and is lit again.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i * 7 + i / 3) % 5 == 0;
    // All sizes share one name, so each later write must fully replace the larger picture before
    // it.
    std::string path = PathOf("round.png");
    ASSERT_TRUE(WritePng(path, pixels, size.width, size.height));
    std::vector<std::uint8_t> read;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ReadPng(path, read, width, height));
    EXPECT_EQ(width, size.width);
    EXPECT_EQ(height, size.height);
    EXPECT_EQ(read, pixels);
  }
}

TEST_F(PngTest, AnyNonZeroPixelIsLit) {
  std::vector<std::uint8_t> pixels = {0, 1, 255, 7};
  ASSERT_TRUE(WritePng(PathOf("lit.png"), pixels, 4, 1));
  std::vector<std::uint8_t> read;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ReadPng(PathOf("lit.png"), read, width, height));
  EXPECT_EQ(read, (std::vector<std::uint8_t>{0, 1, 1, 1}));
}

TEST_F(PngTest, ColourAndAlphaAreJudgedByBrightness) {
  // Written by the library directly, as an image editor would save a golden screen.
  const std::uint8_t rgba[] = {
      255, 255, 255, 255,  // white
      0,   0,   0,   255,  // black
      255, 0,   0,   255,  // red: luma 76, dark
      0,   255, 0,   255,  // green: luma 150, lit
      255, 255, 255, 0,    // white but transparent: dark
      140, 140, 140, 255,  // light grey: lit
  };
  png_image image;
  // libpng's simplified API needs the structure cleared, its opaque pointer above all, before
  // version and format are set.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 6;
  image.height = 1;
  image.format = PNG_FORMAT_RGBA;
  // A row stride of 0 tells libpng that the rows are packed without gaps.
  ASSERT_TRUE(png_image_write_to_file(&image, PathOf("colour.png").c_str(), 0, rgba, 0, nullptr));
  std::vector<std::uint8_t> read;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ReadPng(PathOf("colour.png"), read, width, height));
  // Red at 76 dark and grey at 140 lit place the threshold between those two values.
  EXPECT_EQ(read, (std::vector<std::uint8_t>{1, 0, 0, 1, 0, 1}));
}

TEST_F(PngTest, FailuresLeaveNoFileAndTouchNothing) {
  std::vector<std::uint8_t> pixels(10, 1);
  EXPECT_FALSE(WritePng(PathOf("bad.png"), pixels, 3, 3));  // 10 pixels are no 3x3
  EXPECT_FALSE(WritePng(PathOf("bad.png"), {}, 0, 0));
  EXPECT_FALSE(std::filesystem::exists(PathOf("bad.png")));
  // Ten pixels do fit 10x1, so only the absent parent folder can make this fail.
  EXPECT_FALSE(WritePng(PathOf("no/such/folder.png"), pixels, 10, 1));

  // Recognisable starting values, checked after both failed reads, reveal an output overwritten
  // before the failure was noticed.
  std::vector<std::uint8_t> read = {9};
  int width = -1;
  int height = -1;
  EXPECT_FALSE(ReadPng(PathOf("missing.png"), read, width, height));
  std::FILE* junk = std::fopen(PathOf("junk.png").c_str(), "wb");
  ASSERT_NE(junk, nullptr);
  std::fputs("not a picture at all", junk);
  std::fclose(junk);
  EXPECT_FALSE(ReadPng(PathOf("junk.png"), read, width, height));
  EXPECT_EQ(read, std::vector<std::uint8_t>{9});
  EXPECT_EQ(width, -1);
}

}  // namespace
}  // namespace host
