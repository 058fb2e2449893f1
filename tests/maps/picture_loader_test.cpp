/*
 * Checks that a window of 80 bytes by 175 rows, cut from a run-coded picture file, reaches the CGA
 * screen byte for byte. The tests build a file's text with the encoder or from hand-made runs, put
 * it on the emulated disk and call LoadMapWindow with a table of line positions. They then compare
 * screen bytes with a pattern computed from map row and byte, or with a fill value set before the
 * load. Screen rows count from 0, but screen columns, map bytes and file positions count from 1.
 * Several tests also check that DOS channel 1 is closed again, and one that the decoding buffer in
 * DOS memory is given back.
 */
#include "maps/picture_loader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "maps/picture_encoder.h"
#include "support/maps_fixture.h"
#include "pc/dos/dos_files.h"
#include "pc/dos/dos_memory.h"
#include "pc/machine.h"

namespace {

using maps_testing::IndexOf;
using maps_testing::Runs;

// Pixels of a picture whose map byte b (1-based) of map row r (0-based) is
// PatternByte(r, b), so every byte of a window tells where it came from.
std::uint8_t PatternByte(int row, int byte) { return std::uint8_t(row * 7 + byte * 13 + (row * byte) % 5); }

// One element per pixel, row after row, as the encoder takes them. Byte 7 of row 3 is 21 + 91 + 1
// = 113, or 0x71, and becomes the pixels 0 1 1 1 0 0 0 1.
std::vector<std::uint8_t> PatternPixels(int rowBytes, int rows) {
  std::vector<std::uint8_t> pixels(std::size_t(rowBytes) * 8 * rows);
  for (int r = 0; r < rows; ++r) {
    for (int b = 1; b <= rowBytes; ++b) {
      for (int bit = 0; bit < 8; ++bit) {
        // The highest bit is the leftmost pixel; b counts from 1, so the offset uses b - 1.
        pixels[std::size_t(r) * rowBytes * 8 + (b - 1) * 8 + bit] = (PatternByte(r, b) >> (7 - bit)) & 1;
      }
    }
  }
  return pixels;
}

// The helpers work on the emulated machine's screen, which keeps its contents between loads. A
// test that checks for untouched rows must therefore fill the screen first.
class PictureLoaderTest : public maps_testing::MapsTest {
 protected:
  // Writes the file and loads the window from it with its own line index.
  void Load(const std::string& file, int mapColumn, int mapLineOffset, int invert = 0) {
    machine.WriteFile("MAP.CGA", file);
    LoadMapWindow("MAP.CGA", IndexOf(file), mapColumn, mapLineOffset, invert);
  }

  // Screen column 1 must show map byte mapColumn, and row 0 map row mapLineOffset. The window must
  // lie inside the picture, since the pattern is also computed for bytes beyond its width. A
  // mismatch ends this helper, but the calling test goes on.
  void ExpectWindowOfPattern(int mapColumn, int mapLineOffset, int rows) {
    for (int y = 0; y < rows; ++y) {
      for (int column = 1; column <= 80; ++column) {
        ASSERT_EQ(ScreenByte(y, column), PatternByte(mapLineOffset + y, mapColumn + column - 1))
            << "screen row " << y << ", column " << column;
      }
    }
  }

  // Both row limits are inclusive, and value must be what FillScreen wrote before the load.
  void ExpectRowsUntouched(int fromRow, int toRow, std::uint8_t value) {
    for (int y = fromRow; y <= toRow; ++y) {
      for (int column = 1; column <= 80; ++column) {
        ASSERT_EQ(ScreenByte(y, column), value) << "screen row " << y << ", column " << column;
      }
    }
  }
};

TEST_F(PictureLoaderTest, FullWidthPictureShowsEveryByteOfItsFirstLines) {
  std::string file = EncodePicture(PatternPixels(80, 200), 640, 200);
  FillScreen(0xA5);
  // Takes the change mark that filling the screen may have left, so that the check after the load
  // speaks for the load itself.
  cga().TakeChanged();
  Load(file, 1, 0);
  ExpectWindowOfPattern(1, 0, 175);
  ExpectRowsUntouched(175, 199, 0xA5);  // row 175 and the three text lines stay
  EXPECT_TRUE(cga().TakeChanged());
  EXPECT_FALSE(machine.machine->dos().IsOpen(1));
}

TEST_F(PictureLoaderTest, WindowInsideAWideMapComesFromItsColumnsAndRows) {
  struct Case {
    int rowBytes, rows, mapColumn, mapLineOffset;
  };
  // The first window lies well inside its map. The other three end exactly on the last byte and
  // the last row: 21 + 79 = 100 and 125 + 174 = 299, the last row of 300 counted from 0.
  const Case cases[] = {{100, 300, 11, 50}, {100, 300, 21, 125}, {81, 176, 2, 1}, {200, 180, 121, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "W " << c.rowBytes << " column " << c.mapColumn << " offset "
                                      << c.mapLineOffset);
    Load(EncodePicture(PatternPixels(c.rowBytes, c.rows), c.rowBytes * 8, c.rows), c.mapColumn,
         c.mapLineOffset);
    ExpectWindowOfPattern(c.mapColumn, c.mapLineOffset, 175);
  }
}

// Both -1 and 1 invert. In the last load the pattern byte 113 at row 3, column 7 shows as 255 -
// 113 = 142.
TEST_F(PictureLoaderTest, InvertExchangesLitAndDark) {
  std::string header = "2\r\n80\r\n";
  std::string dark = Runs(std::vector<std::pair<int, int>>(16, {10, 0})) + "\r\n";  // 160 zero nibbles
  std::string file = header + dark + dark;
  Load(file, 1, 0, -1);
  EXPECT_EQ(ScreenRow(0), std::vector<std::uint8_t>(80, 255));
  EXPECT_EQ(ScreenRow(1), std::vector<std::uint8_t>(80, 255));
  Load(file, 1, 0, 0);
  EXPECT_EQ(ScreenRow(0), std::vector<std::uint8_t>(80, 0));
  Load(EncodePicture(PatternPixels(80, 175), 640, 175), 1, 0, 1);
  EXPECT_EQ(ScreenByte(3, 7), 255 - PatternByte(3, 7));
}

// Map byte b is made of nibbles 2b - 1 and 2b. Eleven runs of 14 and one of 5 fill nibbles 1 to
// 159, which puts the start of the lit run in the right half of byte 80.
TEST_F(PictureLoaderTest, RunCrossingTheRightEdgeIsDecodedWhole) {
  // Window of bytes 2..81 of an 82-byte map: its last nibble is 162. The run of
  // four nibbles 15 starting at nibble 160 sets nibbles 160 to 163, so the
  // window's last byte is lit in full; the runs after it are never decoded.
  std::string line1 = Runs({{14, 0}, {14, 0}, {14, 0}, {14, 0}, {14, 0}, {14, 0}, {14, 0}, {14, 0},
                            {14, 0}, {14, 0}, {14, 0}, {5, 0}, {4, 15}, {1, 3}, {1, 0}});
  ASSERT_EQ(line1.size(), 15u);
  std::string file = "1\r\n82\r\n" + line1 + "\r\n";
  Load(file, 2, 0);
  std::vector<std::uint8_t> row = ScreenRow(0);
  EXPECT_EQ(row[78], 0x0F);  // map byte 80: nibbles 159 (0) and 160 (15)
  EXPECT_EQ(row[79], 0xFF);  // map byte 81: nibbles 161 and 162
}

// The nibble buffer is not cleared between the lines of one load. Ten nibbles of 10 replace the
// first five bytes with 0xAA, and the rest still hold the 0x55 of the line before.
TEST_F(PictureLoaderTest, ShortLineKeepsThePreviousLinesNibbles) {
  std::string full = Runs(std::vector<std::pair<int, int>>(16, {10, 5})) + "\r\n";  // 160 nibbles of 5
  std::string shortLine = Runs({{10, 10}}) + "\r\n";                                  // 10 nibbles of 10
  Load("2\r\n80\r\n" + full + shortLine, 1, 0);
  std::vector<std::uint8_t> expected(80, 0x55);
  for (int i = 0; i < 5; ++i) expected[std::size_t(i)] = 0xAA;
  EXPECT_EQ(ScreenRow(1), expected);
  // The first line of a load starts from dark nibbles.
  Load("1\r\n80\r\n" + shortLine, 1, 0);
  expected.assign(80, 0);
  for (int i = 0; i < 5; ++i) expected[std::size_t(i)] = 0xAA;
  EXPECT_EQ(ScreenRow(0), expected);
}

TEST_F(PictureLoaderTest, LogoWithThirteenByteHeaderAndThreeEntryTable) {
  std::string file = EncodeLogo(PatternPixels(80, 180), 640, 180);
  ASSERT_EQ(file.substr(0, 13), "  180\r\n  80\r\n");
  machine.WriteFile("LOGO.SYS", file);
  // Entry 1 belongs to the first picture line; 14 is the 1-based position just after the 13 header
  // bytes. The table has no positions for later lines, so the other 174 rows must come from
  // reading on through the file.
  std::vector<std::int32_t> logoIndex{0, 14, 0};
  LoadMapWindow("LOGO.SYS", logoIndex, 1, 0, 0);
  ExpectWindowOfPattern(1, 0, 175);
}

TEST_F(PictureLoaderTest, ShortFilePaintsOnlyItsRows) {
  std::string file = EncodePicture(PatternPixels(80, 40), 640, 40);
  FillScreen(0x3C);
  Load(file, 1, 0);
  ExpectWindowOfPattern(1, 0, 40);
  ExpectRowsUntouched(40, 199, 0x3C);
  // From line 31 on, only ten lines are left.
  FillScreen(0x3C);
  // Offset 30 skips 30 of the 40 lines, so screen rows 0 to 9 are painted and the others keep the
  // fill value.
  Load(file, 1, 30);
  ExpectWindowOfPattern(1, 30, 10);
  ExpectRowsUntouched(10, 199, 0x3C);
}

// The name arrives padded to twelve characters, but the file was stored without blanks.
TEST_F(PictureLoaderTest, TrailingBlanksOfTheNameAreIgnored) {
  std::string file = EncodePicture(PatternPixels(80, 175), 640, 175);
  machine.WriteFile("MAP.CGA", file);
  LoadMapWindow("MAP.CGA     ", IndexOf(file), 1, 0, 0);
  ExpectWindowOfPattern(1, 0, 175);
}

// Files the format does not allow: each is shown as far as it makes sense,
// and nothing is read or written outside the buffers.
TEST_F(PictureLoaderTest, BrokenFilesNeverReachOutsideTheirBuffers) {
  const std::string zeros80 = Runs(std::vector<std::pair<int, int>>(16, {10, 0}));
  struct Case {
    const char* what;
    std::string file;
    int mapColumn;
    int mapLineOffset;
    int invert;
    std::vector<std::uint8_t> row0;  // expected screen row 0 (empty: unchanged from 0x99)
  };
  std::vector<std::uint8_t> allLit(80, 0xFF);
  std::vector<std::uint8_t> unchanged;
  std::vector<std::uint8_t> narrow(80, 0);
  for (int i = 0; i < 10; ++i) narrow[std::size_t(i)] = 0xFF;
  // The ten bytes present are lit and invert to dark, while the bytes past the picture's width are
  // not inverted, so the whole row is dark.
  std::vector<std::uint8_t> narrowInverted(80, 0);
  std::vector<std::uint8_t> edgeByte(80, 0);
  // Map byte 80 lands in the first screen column, and nothing lies to the right of it.
  edgeByte[0] = 0xFF;
  std::vector<std::uint8_t> lowCodes(80, 0);
  // Codes below 16 neither write a nibble nor move the position, so the nibbles 7 7 7 3 join up
  // into 0x77 and 0x73.
  lowCodes[0] = 0x77;
  lowCodes[1] = 0x73;

  const Case cases[] = {
      {"runs past nibble 2W are cut off", "1\r\n80\r\n" + Runs(std::vector<std::pair<int, int>>(30, {14, 15})) + "\r\n",
       1, 0, 0, allLit},
      {"narrow picture shows missing bytes dark", "1\r\n10\r\n" + Runs({{14, 15}, {6, 15}, {14, 15}}) + "\r\n", 1, 0,
       0, narrow},
      {"narrow picture inverted: missing bytes stay dark", "1\r\n10\r\n" + Runs({{14, 15}, {6, 15}}) + "\r\n", 1, 0,
       -1, narrowInverted},
      {"window starting at the last byte", "1\r\n80\r\n" + Runs(std::vector<std::pair<int, int>>(16, {10, 15})) +
                                               "\r\n",
       80, 0, 0, edgeByte},
      {"last line without its line end", "1\r\n80\r\n" + Runs(std::vector<std::pair<int, int>>(16, {10, 15})), 1, 0, 0,
       allLit},
      {"codes below 16 are no run", "1\r\n80\r\n" + std::string("\x01\x02") + Runs({{3, 7}}) +
                                        std::string("\x0f\x00\x0b", 3) + Runs({{1, 3}}) + "\r\n",
       1, 0, 0, lowCodes},
      {"garbage header", "PICTURE\r\nWIDE\r\n" + zeros80 + "\r\n", 1, 0, 0, unchanged},
      {"negative width", "1\r\n-80\r\n" + zeros80 + "\r\n", 1, 0, 0, unchanged},
      {"huge width is capped", "99999999999\r\n1E30\r\n" + Runs({{14, 15}, {6, 15}}) + "\r\n", 1, 0, 0, narrow},
      {"header only", "5\r\n80\r\n", 1, 0, 0, unchanged},
      {"empty file", "", 1, 0, 0, unchanged},
      {"one header line", "5\r\n", 1, 0, 0, unchanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillScreen(0x99);
    Load(c.file, c.mapColumn, c.mapLineOffset, c.invert);
    EXPECT_EQ(ScreenRow(0), c.row0.empty() ? std::vector<std::uint8_t>(80, 0x99) : c.row0);
    // No case has more than one picture line, so a change from row 1 on would mean a line was
    // painted that the file does not hold.
    ExpectRowsUntouched(1, 199, 0x99);
    EXPECT_FALSE(machine.machine->dos().IsOpen(1));
  }
}

TEST_F(PictureLoaderTest, NibbleBufferIsReleasedAndNeverOverrun) {
  // The buffer takes the lowest free memory block; find where that is.
  pc::DosMemoryArena& arena = machine.machine->dosMemory();
  // A one-paragraph block is taken and freed at once just to learn the segment. The loader's own
  // buffer then starts there, and its contents can still be read after it is released.
  std::uint16_t segment = 0;
  ASSERT_EQ(arena.Allocate(1, segment), 0);
  ASSERT_EQ(arena.Free(segment), 0);
  std::uint16_t largestFree = arena.LargestFree();

  // W = 80: 161 words (322 bytes). Runs of 420 nibbles must stop at word 160.
  Load("1\r\n80\r\n" + Runs(std::vector<std::pair<int, int>>(30, {14, 15})) + "\r\n", 1, 0);
  EXPECT_EQ(ScreenRow(0), std::vector<std::uint8_t>(80, 0xFF));
  // Word n holds nibble n, counted from 1, so the check starts at byte 2 and ends with word 160 at
  // byte 320.
  for (std::uint32_t byte = 2; byte < 322; byte += 2) {
    ASSERT_EQ(memory().Read16(segment, std::uint16_t(byte)), 15) << "word " << byte / 2;
  }
  for (std::uint32_t byte = 322; byte < 4096; ++byte) {
    ASSERT_EQ(memory().Read8(segment, std::uint16_t(byte)), 0) << "byte " << byte;
  }
  // The same largest free block as before the load shows that the buffer was given back.
  EXPECT_EQ(arena.LargestFree(), largestFree);
}

TEST_F(PictureLoaderTest, IndexEntryMissingOrOutOfRangeReadsNothing) {
  std::string file = EncodePicture(PatternPixels(80, 10), 640, 10);
  machine.WriteFile("MAP.CGA", file);
  std::vector<std::int32_t> index = IndexOf(file);
  struct Case {
    const char* what;
    std::vector<std::int32_t> index;
    int mapLineOffset;
  };
  // Offset 0 uses entry 1 of the table, so that is the entry changed in each copy. Positions count
  // from 1, which makes 0 as unusable as a negative one.
  std::vector<std::int32_t> pastEnd = index;
  pastEnd[1] = std::int32_t(file.size() + 100);
  std::vector<std::int32_t> zero = index;
  zero[1] = 0;
  std::vector<std::int32_t> negative = index;
  negative[1] = -7;
  const Case cases[] = {
      {"empty index", {}, 0},
      {"offset past the index", index, int(index.size())},
      {"offset before the first line", index, -1},
      {"position past the end of the file", pastEnd, 0},
      {"position zero", zero, 0},
      {"negative position", negative, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillScreen(0x99);
    LoadMapWindow("MAP.CGA", c.index, 1, c.mapLineOffset, 0);
    ExpectRowsUntouched(0, 199, 0x99);
    EXPECT_FALSE(machine.machine->dos().IsOpen(1));
  }
}

TEST_F(PictureLoaderTest, MissingFileChangesNothing) {
  FillScreen(0x99);
  // The table is a plausible one, so it is the absent file that stops the load.
  LoadMapWindow("NOSUCH.CGA", {0, 10, 20}, 1, 0, 0);
  ExpectRowsUntouched(0, 199, 0x99);
  EXPECT_FALSE(machine.machine->dos().IsOpen(1));
}

}  // namespace
