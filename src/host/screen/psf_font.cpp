#include "host/screen/psf_font.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "host/charset/cp437.h"

namespace host {
namespace {

// Console fonts are a few kilobytes; anything much larger is not one.
constexpr std::size_t kMaxFontFileBytes = 4u << 20;

// A console font as the file holds it, glyphs in the file's order.
struct ConsoleFont {
  int width = 0;         // pixels
  int height = 0;        // pixel rows
  int bytesPerRow = 0;   // each row padded to whole bytes
  int glyphCount = 0;
  const std::uint8_t* glyphs = nullptr;  // glyphCount * height * bytesPerRow bytes
  bool hasUnicodeTable = false;
  std::unordered_map<char32_t, int> glyphOf;  // code point -> glyph index
};

std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void AddMapping(ConsoleFont& font, char32_t codePoint, int glyph) {
  // The first glyph that claims a code point keeps it.
  font.glyphOf.emplace(codePoint, glyph);
}

// PSF1 table: per glyph, 16-bit code points ending in 0xFFFF; 0xFFFE starts
// the glyph's multi-character sequences, which a single PC code never needs.
void ReadPsf1Table(ConsoleFont& font, const std::uint8_t* p, const std::uint8_t* end) {
  for (int glyph = 0; glyph < font.glyphCount && p + 1 < end; ++glyph) {
    bool inSequence = false;
    while (p + 1 < end) {
      std::uint16_t value = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
      p += 2;
      if (value == 0xFFFF) break;
      if (value == 0xFFFE) inSequence = true;
      else if (!inSequence) AddMapping(font, value, glyph);
    }
  }
}

// PSF2 table: per glyph, UTF-8 code points ending in 0xFF; 0xFE starts sequences.
void ReadPsf2Table(ConsoleFont& font, const std::uint8_t* p, const std::uint8_t* end) {
  for (int glyph = 0; glyph < font.glyphCount && p < end; ++glyph) {
    bool inSequence = false;
    while (p < end) {
      std::uint8_t lead = *p;
      if (lead == 0xFF) {
        ++p;
        break;
      }
      if (lead == 0xFE) {
        inSequence = true;
        ++p;
        continue;
      }
      char32_t codePoint = NextUtf8(p, end);
      if (!inSequence) AddMapping(font, codePoint, glyph);
    }
  }
}

std::optional<ConsoleFont> ParseConsoleFont(const std::vector<std::uint8_t>& file) {
  ConsoleFont font;
  const std::uint8_t* data = file.data();
  const std::uint8_t* end = data + file.size();
  if (file.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
    std::uint8_t mode = data[2];
    font.width = 8;
    font.height = data[3];
    font.bytesPerRow = 1;
    font.glyphCount = (mode & 0x01) ? 512 : 256;
    font.hasUnicodeTable = (mode & 0x06) != 0;
    std::size_t glyphBytes = static_cast<std::size_t>(font.glyphCount) * font.height;
    if (font.height == 0 || file.size() < 4 + glyphBytes) return std::nullopt;
    font.glyphs = data + 4;
    if (font.hasUnicodeTable) ReadPsf1Table(font, data + 4 + glyphBytes, end);
    return font;
  }
  if (file.size() >= 32 && data[0] == 0x72 && data[1] == 0xB5 && data[2] == 0x4A &&
      data[3] == 0x86) {
    std::uint32_t headerSize = Le32(data + 8);
    std::uint32_t flags = Le32(data + 12);
    std::uint32_t length = Le32(data + 16);
    std::uint32_t charSize = Le32(data + 20);
    std::uint32_t height = Le32(data + 24);
    std::uint32_t width = Le32(data + 28);
    if (width == 0 || width > 64 || height == 0 || height > 64 || length == 0 ||
        length > 65536 || headerSize < 32) {
      return std::nullopt;
    }
    std::uint32_t bytesPerRow = (width + 7) / 8;
    if (charSize != bytesPerRow * height) return std::nullopt;
    std::uint64_t glyphEnd = static_cast<std::uint64_t>(headerSize) +
                             static_cast<std::uint64_t>(length) * charSize;
    if (glyphEnd > file.size()) return std::nullopt;
    font.width = static_cast<int>(width);
    font.height = static_cast<int>(height);
    font.bytesPerRow = static_cast<int>(bytesPerRow);
    font.glyphCount = static_cast<int>(length);
    font.glyphs = data + headerSize;
    font.hasUnicodeTable = (flags & 0x01) != 0;
    if (font.hasUnicodeTable) ReadPsf2Table(font, data + glyphEnd, end);
    return font;
  }
  return std::nullopt;
}

// Code points that fonts often carry in place of the PC character's own: the
// micro sign as Greek mu, the bullet operator as a middle dot, and so on.
char32_t Substitute(char32_t codePoint) {
  switch (codePoint) {
    case 0x00A0: return 0x0020;  // no-break space
    case 0x00B5: return 0x03BC;  // micro sign -> Greek small mu
    case 0x00DF: return 0x03B2;  // sharp s -> Greek small beta, as the PC draws it
    case 0x03A9: return 0x2126;  // Omega -> ohm sign
    case 0x2219: return 0x00B7;  // bullet operator -> middle dot
    case 0x03B5: return 0x2208;  // epsilon -> element of
    case 0x03C6: return 0x03D5;  // phi -> phi symbol
    case 0x25BA: return 0x25B6;  // pointer right -> triangle right
    case 0x25C4: return 0x25C0;  // pointer left -> triangle left
    default: return 0;
  }
}

int GlyphFor(const ConsoleFont& font, unsigned char code) {
  if (!font.hasUnicodeTable) return code < font.glyphCount ? code : -1;
  char32_t codePoint = PcCharToUnicode(code);
  for (char32_t wanted : {codePoint, Substitute(codePoint)}) {
    if (wanted == 0) continue;
    auto found = font.glyphOf.find(wanted);
    if (found != font.glyphOf.end() && found->second < font.glyphCount) return found->second;
  }
  return -1;
}

void CopyGlyph(const ConsoleFont& font, int glyph, std::uint8_t* out) {
  std::fill(out, out + 8, 0);
  if (glyph < 0) return;
  const std::uint8_t* source =
      font.glyphs + static_cast<std::size_t>(glyph) * font.height * font.bytesPerRow;
  for (int row = 0; row < 8; ++row) {
    // A taller glyph gives each of the 8 rows the union of its share of rows
    // (two of an 8x16): strokes one row thick, such as the bar of 'A' and the
    // box-drawing lines, often sit on odd rows and would vanish if rows were
    // simply skipped.
    int first = font.height >= 8 ? row * font.height / 8 : row;
    int last = font.height >= 8 ? (row + 1) * font.height / 8 : row + 1;  // exclusive
    for (int sourceRow = first; sourceRow < last && sourceRow < font.height; ++sourceRow) {
      // The leftmost 8 pixels are in the first byte of the row.
      out[row] |= source[sourceRow * font.bytesPerRow];
    }
  }
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  // gzread passes an uncompressed file through unchanged, so one reader serves both.
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  bytes.clear();
  std::uint8_t chunk[16384];
  bool ok = true;
  for (;;) {
    int got = gzread(file, chunk, sizeof chunk);
    if (got < 0) {
      ok = false;
      break;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (bytes.size() > kMaxFontFileBytes) {
      ok = false;
      break;
    }
  }
  gzclose(file);
  return ok;
}

}  // namespace

std::optional<PcFont8x8> ParsePcFont8x8(const std::vector<std::uint8_t>& fontFile) {
  std::optional<ConsoleFont> font = ParseConsoleFont(fontFile);
  if (!font || font->width > 8) return std::nullopt;
  PcFont8x8 pcFont{};
  int questionMark = GlyphFor(*font, '?');
  for (int code = 0; code < 256; ++code) {
    int glyph = GlyphFor(*font, static_cast<unsigned char>(code));
    CopyGlyph(*font, glyph >= 0 ? glyph : questionMark, &pcFont[code * 8]);
  }
  return pcFont;
}

std::optional<PcFont8x8> LoadPcFont8x8(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return std::nullopt;
  return ParsePcFont8x8(bytes);
}

std::string FindDefaultFontPath() {
  namespace fs = std::filesystem;
  std::vector<std::string> installed;
  for (const char* folder : {"/usr/share/consolefonts", "/usr/share/kbd/consolefonts",
                             "/usr/lib/kbd/consolefonts", "/lib/kbd/consolefonts"}) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
      std::string name = entry.path().filename().string();
      for (const char* suffix : {".psf", ".psf.gz", ".psfu", ".psfu.gz"}) {
        std::string_view tail(suffix);
        if (name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0) {
          installed.push_back(entry.path().string());
          break;
        }
      }
    }
  }
  std::sort(installed.begin(), installed.end());
  auto nameOf = [](const std::string& path) { return fs::path(path).filename().string(); };
  // Best first. Uni2-VGA8 lacks only a handful of the PC set (the peseta, the
  // reversed not, infinity, intersection, identical-to); Lat15-VGA8 lacks the
  // pictures of codes 1 to 31 and the half blocks as well. Then any 8-row font,
  // then taller ones.
  const std::vector<std::string> kPreferred = {"Uni2-VGA8.psf.gz", "Lat15-VGA8.psf.gz"};
  for (const std::string& wanted : kPreferred) {
    for (const std::string& path : installed) {
      if (nameOf(path) == wanted) return path;
    }
  }
  // A size must stand alone in the name: "8x16" is not found in "Terminus28x16".
  auto hasSize = [](const std::string& name, const std::string& size) {
    for (std::size_t at = name.find(size); at != std::string::npos; at = name.find(size, at + 1)) {
      bool digitBefore = at > 0 && std::isdigit(static_cast<unsigned char>(name[at - 1]));
      bool digitAfter = at + size.size() < name.size() &&
                        std::isdigit(static_cast<unsigned char>(name[at + size.size()]));
      if (!digitBefore && !digitAfter) return true;
    }
    return false;
  };
  for (const char* size : {"VGA8", "8x8", "VGA16", "8x16", "VGA14", "8x14"}) {
    for (const std::string& path : installed) {
      if (hasSize(nameOf(path), size)) return path;
    }
  }
  return "";
}

}  // namespace host
