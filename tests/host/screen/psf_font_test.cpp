#include "support/temp_folder.h"
#include "host/screen/psf_font.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "host/charset/cp437.h"
#include "support/peers.h"

namespace host {
namespace {

// Glyph n of the test fonts has every row set to the value n + 1, so a looked-up
// glyph shows which one was taken.
std::uint8_t Marker(int glyph) { return static_cast<std::uint8_t>(glyph + 1); }

// What each glyph of a test font stands for: single code points, and optionally
// a sequence (which a single PC code must never pick up).
struct GlyphEntry {
  std::vector<char32_t> codePoints;
  std::vector<char32_t> sequence;
};

void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> MakePsf2(int width, int height, const std::vector<GlyphEntry>& table) {
  int bytesPerRow = (width + 7) / 8;
  std::vector<std::uint8_t> file = {0x72, 0xB5, 0x4A, 0x86};
  PutLe32(file, 0);   // version
  PutLe32(file, 32);  // header size
  PutLe32(file, 1);   // has a Unicode table
  PutLe32(file, static_cast<std::uint32_t>(table.size()));
  PutLe32(file, static_cast<std::uint32_t>(bytesPerRow * height));
  PutLe32(file, static_cast<std::uint32_t>(height));
  PutLe32(file, static_cast<std::uint32_t>(width));
  for (std::size_t glyph = 0; glyph < table.size(); ++glyph) {
    for (int i = 0; i < bytesPerRow * height; ++i) file.push_back(Marker(static_cast<int>(glyph)));
  }
  for (const GlyphEntry& entry : table) {
    for (char32_t c : entry.codePoints) {
      std::string utf8 = EncodeUtf8(c);
      file.insert(file.end(), utf8.begin(), utf8.end());
    }
    if (!entry.sequence.empty()) {
      file.push_back(0xFE);
      for (char32_t c : entry.sequence) {
        std::string utf8 = EncodeUtf8(c);
        file.insert(file.end(), utf8.begin(), utf8.end());
      }
    }
    file.push_back(0xFF);
  }
  return file;
}

std::vector<std::uint8_t> MakePsf1(int height, const std::vector<GlyphEntry>* table) {
  std::vector<std::uint8_t> file = {0x36, 0x04, static_cast<std::uint8_t>(table ? 0x02 : 0x00),
                                    static_cast<std::uint8_t>(height)};
  for (int glyph = 0; glyph < 256; ++glyph) {
    for (int row = 0; row < height; ++row) file.push_back(Marker(glyph));
  }
  if (table) {
    auto put16 = [&file](std::uint32_t v) {
      file.push_back(static_cast<std::uint8_t>(v));
      file.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    for (int glyph = 0; glyph < 256; ++glyph) {
      if (glyph < static_cast<int>(table->size())) {
        for (char32_t c : (*table)[glyph].codePoints) put16(c);
        if (!(*table)[glyph].sequence.empty()) {
          put16(0xFFFE);
          for (char32_t c : (*table)[glyph].sequence) put16(c);
        }
      }
      put16(0xFFFF);
    }
  }
  return file;
}

std::uint8_t RowOf(const PcFont8x8& font, unsigned char code, int row = 0) {
  return font[code * 8 + row];
}

// A small font: glyph 0 '?', 1 'A', 2 space, 3 degree sign (also a sequence
// starting with 'B' that must not make it 'B'), 4 U+25B6 standing in for U+25BA.
const std::vector<GlyphEntry> kSmallTable = {
    {{U'?'}, {}},
    {{U'A', U'\u0391'}, {}},
    {{U' '}, {}},
    {{U'\u00B0'}, {U'B', U'\u0301'}},
    {{U'\u25B6'}, {}},
};

TEST(PsfFontTest, CodesAreLookedUpThroughTheUnicodeTable) {
  for (int version : {1, 2}) {
    SCOPED_TRACE(version);
    std::vector<std::uint8_t> file =
        version == 1 ? MakePsf1(8, &kSmallTable) : MakePsf2(8, 8, kSmallTable);
    std::optional<PcFont8x8> font = ParsePcFont8x8(file);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(RowOf(*font, 'A'), Marker(1));
    EXPECT_EQ(RowOf(*font, 'A', 7), Marker(1));
    EXPECT_EQ(RowOf(*font, ' '), Marker(2));
    EXPECT_EQ(RowOf(*font, 0), Marker(2));      // code 0 is a blank cell
    EXPECT_EQ(RowOf(*font, 0xFF), Marker(2));   // no-break space drawn as space
    EXPECT_EQ(RowOf(*font, 248), Marker(3));
    EXPECT_EQ(RowOf(*font, 16), Marker(4));     // the right pointer, via its look-alike
    EXPECT_EQ(RowOf(*font, 'B'), Marker(0));    // only in a sequence: missing
    EXPECT_EQ(RowOf(*font, 'z'), Marker(0));    // missing: drawn as '?'
  }
}

TEST(PsfFontTest, WithoutQuestionMarkMissingCharactersAreBlank) {
  std::optional<PcFont8x8> font = ParsePcFont8x8(MakePsf2(8, 8, {{{U'A'}, {}}}));
  ASSERT_TRUE(font.has_value());
  EXPECT_EQ(RowOf(*font, 'A'), Marker(0));
  EXPECT_EQ(RowOf(*font, 'B'), 0);
}

TEST(PsfFontTest, FontWithoutTableIsInPcOrder) {
  std::optional<PcFont8x8> font = ParsePcFont8x8(MakePsf1(8, nullptr));
  ASSERT_TRUE(font.has_value());
  EXPECT_EQ(RowOf(*font, 'A'), Marker('A'));
  EXPECT_EQ(RowOf(*font, 200), Marker(200));
}

TEST(PsfFontTest, TallFontKeepsOneRowStrokes) {
  // An 8x16 'A' whose only lit row is the odd row 7 (where VGA fonts put the bar).
  std::vector<std::uint8_t> file = MakePsf2(8, 16, {{{U'A'}, {}}});
  std::fill(file.begin() + 32, file.begin() + 48, 0);
  file[32 + 7] = 0x7E;
  std::optional<PcFont8x8> font = ParsePcFont8x8(file);
  ASSERT_TRUE(font.has_value());
  const std::uint8_t expected[8] = {0, 0, 0, 0x7E, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(&(*font)['A' * 8], expected, 8), 0);
}

TEST(PsfFontTest, RejectsWhatIsNoUsableFont) {
  std::vector<std::uint8_t> good = MakePsf2(8, 8, kSmallTable);
  std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 40);
  std::vector<std::uint8_t> notAFont = {'h', 'e', 'l', 'l', 'o', 0, 0, 0};
  EXPECT_FALSE(ParsePcFont8x8(truncated).has_value());
  EXPECT_FALSE(ParsePcFont8x8(notAFont).has_value());
  EXPECT_FALSE(ParsePcFont8x8({}).has_value());
  EXPECT_FALSE(ParsePcFont8x8(MakePsf2(16, 16, kSmallTable)).has_value());  // too wide
  std::vector<std::uint8_t> psf1Truncated = MakePsf1(8, nullptr);
  psf1Truncated.resize(1000);
  EXPECT_FALSE(ParsePcFont8x8(psf1Truncated).has_value());
  // A table cut short loses only the glyphs it no longer names.
  std::vector<std::uint8_t> shortTable = good;
  shortTable.resize(shortTable.size() - 4);
  std::optional<PcFont8x8> font = ParsePcFont8x8(shortTable);
  ASSERT_TRUE(font.has_value());
  EXPECT_EQ(RowOf(*font, 'A'), Marker(1));
}

class FontFileTest : public ::testing::Test {
 protected:
  testing_support::TempFolder folder_{"terrix-font"};
};

TEST_F(FontFileTest, ReadsCompressedAndPlainFiles) {
  std::vector<std::uint8_t> bytes = MakePsf2(8, 8, kSmallTable);
  std::string compressed = folder_.Path("small.psf.gz");
  gzFile out = gzopen(compressed.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size())),
            static_cast<int>(bytes.size()));
  gzclose(out);
  std::string plain = folder_.Path("small.psf");
  std::FILE* file = std::fopen(plain.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);

  for (const std::string& path : {compressed, plain}) {
    std::optional<PcFont8x8> font = LoadPcFont8x8(path);
    ASSERT_TRUE(font.has_value()) << path;
    EXPECT_EQ(RowOf(*font, 248), Marker(3));
  }
  EXPECT_FALSE(LoadPcFont8x8(folder_.Path("missing.psf.gz")).has_value());
}

TEST(InstalledFontTest, DefaultFontDrawsLettersAndTheDegreeSign) {
  std::string path = FindDefaultFontPath();
  if (path.empty()) TERRIX_MISSING_PEER("an 8x8 console font (console-setup-linux)");
  std::optional<PcFont8x8> font = LoadPcFont8x8(path);
  ASSERT_TRUE(font.has_value()) << path;
  auto glyph = [&font](unsigned char code) {
    return std::vector<std::uint8_t>(font->begin() + code * 8, font->begin() + code * 8 + 8);
  };
  EXPECT_NE(glyph('A'), std::vector<std::uint8_t>(8, 0));
  EXPECT_NE(glyph(248), glyph('?'));
  EXPECT_NE(glyph(248), glyph('A'));
  EXPECT_EQ(glyph(' '), std::vector<std::uint8_t>(8, 0));
  // The box-drawing line the menus use is a full-width stroke.
  std::vector<std::uint8_t> line = glyph(0xC4);
  EXPECT_NE(std::find(line.begin(), line.end(), 0xFF), line.end());
}

}  // namespace
}  // namespace host
