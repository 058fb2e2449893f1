// The picture file format: what the converters write is what the program
// reads back, at the edges of what the format allows.
#include "maps/picture_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "map_actions_fixture.h"
#include "maps/map_selection.h"
#include "maps/picture_encoder.h"
#include "maps/picture_loader.h"
#include "pc/dos/dos_files.h"
#include "state/shared_state.h"

namespace {

constexpr int kChannel = 1;

class PictureFormatTest : public maps_testing::MapActionsTest {
 protected:
  // The header as the loader and the views read it from the file's start.
  bool ReadHeaderOf(const std::string& file, PictureHeader& header) {
    machine.WriteFile("PICTURE.CGA", file);
    pc::DosFileSystem& dos = machine.machine->dos();
    EXPECT_EQ(dos.OpenChannel(kChannel, "PICTURE.CGA", pc::ChannelMode::Input,
                              pc::DosFileSystem::kDefaultChannelBuffer),
              0);
    const bool read = ReadPictureHeader(dos, kChannel, header);
    dos.CloseChannel(kChannel);
    return read;
  }

  // Selects and indexes the file as menu 1A does; true when it was taken.
  bool Select(const std::string& file) {
    machine.WriteFile("MAP.CGA", file);
    shared.mapFileName = "MAP.CGA     ";
    return IndexMapFile();
  }

  // The map byte (1-based) `byte` of pixel row `row`, from the pixels as the
  // encoder took them (a width not a multiple of 8 padded dark).
  static std::uint8_t MapByteOf(const std::vector<std::uint8_t>& pixels, int width, int row, int byte) {
    int value = 0;
    for (int bit = 0; bit < 8; ++bit) {
      const int x = 8 * (byte - 1) + bit;
      if (x < width && pixels[std::size_t(row) * std::size_t(width) + std::size_t(x)] != 0) value |= 0x80 >> bit;
    }
    return std::uint8_t(value);
  }
};

bool SameHeader(const PictureHeader& a, const PictureHeader& b) {
  return a.lineCount == b.lineCount && a.rowBytes == b.rowBytes;
}

TEST_F(PictureFormatTest, HeaderWrittenIsTheHeaderRead) {
  struct Case {
    const char* what;
    PictureHeader header;
    bool fitsTheLogo;
  } const cases[] = {
      {"the smallest picture", {1, 1}, true},
      {"a header without picture lines", {0, kNarrowestMapBytes}, true},
      {"the screen's window", {kMapWindowRows, kMapWindowBytes}, true},
      {"the widest map the tools write", {2, kWidestMapBytes}, true},
      {"the logo's numbers at the length of its header", {12345, 6789}, true},
      {"one digit more than the logo's header holds", {12345, 16384}, false},
      {"both numbers at their 16-bit limit", {32767, kWidestPictureBytes}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PictureHeader read;
    ASSERT_TRUE(ReadHeaderOf(PictureHeaderText(c.header), read));
    EXPECT_TRUE(SameHeader(read, c.header)) << read.lineCount << " " << read.rowBytes;

    const std::string logo = LogoHeaderText(c.header);
    if (!c.fitsTheLogo) {
      EXPECT_EQ(logo, "");
      continue;
    }
    // The start-up code finds the logo's first picture line by the length alone.
    ASSERT_EQ(logo.size(), std::size_t(kLogoHeaderBytes));
    ASSERT_TRUE(ReadHeaderOf(logo + "?\r\n", read));
    EXPECT_TRUE(SameHeader(read, c.header)) << read.lineCount << " " << read.rowBytes;
  }
}

// The loader and the views take whatever a damaged header gives; only the
// map index is strict about line 1.
TEST_F(PictureFormatTest, DamagedHeadersReadAsTheLoaderTakesThem) {
  struct Case {
    const char* what;
    std::string file;
    PictureHeader expected;
    bool bothLinesRead;
  } const cases[] = {
      {"blanks around the numbers", "  175  \r\n 80 \r\n", {175, 80}, true},
      {"lines ended by LF alone", "3\n80\n", {3, 80}, true},
      {"a word for a number", "ABC\r\n80\r\n", {0, 80}, true},
      {"numbers beyond 16 bits", "99999\r\n-99999\r\n", {32767, -32768}, true},
      {"a fraction", "2.5\r\n3.5\r\n", {2, 4}, true},
      {"only the first line", "175\r\n", {175, 0}, false},
      {"an empty file", "", {0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PictureHeader read{-1, -1};
    EXPECT_EQ(ReadHeaderOf(c.file, read), c.bothLinesRead);
    EXPECT_TRUE(SameHeader(read, c.expected)) << read.lineCount << " " << read.rowBytes;
  }
}

TEST(PictureLineCountTest, OnlyAWholeNumberFromZeroTo32767IsALineCount) {
  struct Case {
    const char* line;
    bool taken;
    int lineCount;
  } const cases[] = {
      {"175", true, 175},   {"  175  ", true, 175}, {"0", true, 0},      {"32767", true, 32767},
      {"+7", true, 7},      {"32768", false, 0},    {"-1", false, 0},    {"", false, 0},
      {"   ", false, 0},    {"1.5", false, 0},      {"12ABC", false, 0}, {"1E3", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    int lineCount = -5;
    EXPECT_EQ(ParsePictureLineCount(c.line, lineCount), c.taken);
    EXPECT_EQ(lineCount, c.taken ? c.lineCount : -5);
  }
}

// Pixels through the encoder, the map index and the loader come back as they
// were, on pictures at the edges of the format.
TEST_F(PictureFormatTest, PicturesWrittenComeBackOnTheScreen) {
  std::mt19937 random(7);
  auto noise = [&](int width, int height) {
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height));
    for (std::uint8_t& pixel : pixels) pixel = std::uint8_t(random() & 1);
    return pixels;
  };
  // Nibbles that alternate between dark and lit take a run character each:
  // the longest line a picture of that width can have.
  auto alternating = [](int width, int height) {
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height));
    for (std::size_t k = 0; k < pixels.size(); ++k) pixels[k] = std::uint8_t((k % std::size_t(width)) / 4 % 2);
    return pixels;
  };
  // Lines of 4094 run characters and CR LF: as long as a line may be.
  constexpr int kWidestLineBytes = (kLongestPictureLine - 2) / 2;
  struct Case {
    const char* what;
    int width;   // pixels
    int height;  // pixels
    std::vector<std::uint8_t> pixels;
    int mapColumn;
  } const cases[] = {
      {"the smallest picture", 1, 1, {1}, 1},
      {"a width that is not whole map bytes", 8 * kMapWindowBytes - 3, 3, noise(8 * kMapWindowBytes - 3, 3), 1},
      {"the window exactly", 8 * kMapWindowBytes, kMapWindowRows,
       noise(8 * kMapWindowBytes, kMapWindowRows), 1},
      {"more rows than the window", 8 * kMapWindowBytes, kMapWindowRows + 5,
       noise(8 * kMapWindowBytes, kMapWindowRows + 5), 1},
      {"the longest line, its right end", 8 * kWidestLineBytes, 4, alternating(8 * kWidestLineBytes, 4),
       kWidestLineBytes - kMapWindowBytes + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = EncodePicture(c.pixels, c.width, c.height);
    ASSERT_TRUE(Select(file));
    ASSERT_EQ(shared.mapLineCount, c.height);
    FillScreen(0x55);
    LoadMapWindow(shared.mapFileName, shared.mapLineIndex, c.mapColumn, 0, 0);
    const int rowBytes = RowBytesOf(c.width);
    for (int y = 0; y < std::min(c.height, kMapWindowRows); ++y) {
      for (int column = 1; column <= kMapWindowBytes; ++column) {
        const int byte = c.mapColumn + column - 1;
        const std::uint8_t expected = byte <= rowBytes ? MapByteOf(c.pixels, c.width, y, byte) : 0;
        ASSERT_EQ(ScreenByte(y, column), expected) << "row " << y << ", column " << column;
      }
    }
    // Rows the picture does not reach keep what they showed.
    if (c.height < kMapWindowRows) {
      EXPECT_EQ(ScreenByte(c.height, 1), 0x55);
    }
  }
}

TEST_F(PictureFormatTest, LineOneByteLongerThanTheFormatAllowsIsRefused) {
  constexpr int kTooWideBytes = (kLongestPictureLine - 2) / 2 + 1;
  std::vector<std::uint8_t> pixels(8 * kTooWideBytes);
  for (std::size_t k = 0; k < pixels.size(); ++k) pixels[k] = std::uint8_t(k / 4 % 2);
  const std::string line = EncodePictureRow(pixels.data(), int(pixels.size()));
  ASSERT_EQ(line.size(), std::size_t(kLongestPictureLine) + 2);
  EXPECT_FALSE(Select(PictureHeaderText({1, kTooWideBytes}) + line));
  EXPECT_EQ(StatusMessages().back(), "MAP FILE REFUSED: LINE LONGER THAN 4096 BYTES");
}

// The logo is shown without an index: its first line is found by the fixed
// length of the header it was written with.
TEST_F(PictureFormatTest, LogoWrittenComesBackWithoutAnIndex) {
  std::vector<std::uint8_t> pixels(std::size_t(8 * kMapWindowBytes) * kMapWindowRows);
  for (std::size_t k = 0; k < pixels.size(); ++k) pixels[k] = std::uint8_t((k * 2654435761u >> 7) & 1);
  machine.WriteFile("LOGO.SYS", EncodeLogo(pixels, 8 * kMapWindowBytes, kMapWindowRows));
  const std::vector<std::int32_t> index{0, kLogoFirstLinePosition, 0};
  LoadMapWindow("LOGO.SYS", index, 1, 0, 0);
  for (int y = 0; y < kMapWindowRows; ++y) {
    for (int column = 1; column <= kMapWindowBytes; ++column) {
      ASSERT_EQ(ScreenByte(y, column), MapByteOf(pixels, 8 * kMapWindowBytes, y, column))
          << "row " << y << ", column " << column;
    }
  }
}

}  // namespace
