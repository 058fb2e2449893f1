#include "pc/devices/cga.h"

#include <algorithm>

namespace pc {

namespace {
constexpr std::uint8_t kNormalAttribute = 0x07;  // light grey on black
constexpr std::uint32_t kTextPageBytes = kTextRows * kTextColumns * 2;
constexpr std::uint32_t kVideoBytes = 0x4000;
}  // namespace

Cga::Cga(Memory& memory) : memory_(memory) { Clear(); }

void Cga::SetMode(ScreenMode mode) {
  mode_ = mode;
  cursorVisible_ = false;
  Clear();
}

void Cga::Clear() {
  std::uint8_t* video = memory_.At(kCgaLinear);
  if (mode_ == ScreenMode::Text80x25) {
    for (std::uint32_t i = 0; i < kTextPageBytes; i += 2) {
      video[i] = ' ';
      video[i + 1] = kNormalAttribute;
    }
  } else {
    std::fill(video, video + kVideoBytes, 0);
  }
  graphicsText_.fill(' ');
  changed_ = true;
}

void Cga::WriteText(int row, int column, const std::string& pcText) {
  if (row < 1 || row > kTextRows) return;
  for (std::size_t i = 0; i < pcText.size(); ++i) {
    int col = column + int(i);
    if (col < 1) continue;
    if (col > kTextColumns) break;
    auto code = static_cast<unsigned char>(pcText[i]);
    if (mode_ == ScreenMode::Text80x25) {
      std::uint8_t* cell = memory_.At(kCgaLinear + ((row - 1) * kTextColumns + (col - 1)) * 2);
      cell[0] = code;
      cell[1] = kNormalAttribute;
    } else {
      DrawGlyph(row, col, code);
    }
    graphicsText_[(row - 1) * kTextColumns + (col - 1)] = code;
  }
  changed_ = true;
}

void Cga::DrawGlyph(int row, int column, unsigned char code) {
  // Text over graphics is opaque: the cell's 8x8 pixels take the glyph's bits.
  int x = (column - 1) * 8;
  for (int line = 0; line < 8; ++line) {
    int y = (row - 1) * 8 + line;
    *memory_.At(PixelByteLinear(x, y)) = font_[code * 8 + line];
  }
}

unsigned char Cga::CharAt(int row, int column) const {
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) return ' ';
  if (mode_ == ScreenMode::Text80x25) {
    return *memory_.At(kCgaLinear + ((row - 1) * kTextColumns + (column - 1)) * 2);
  }
  return graphicsText_[(row - 1) * kTextColumns + (column - 1)];
}

std::string Cga::TextRow(int row) const {
  std::string text(kTextColumns, ' ');
  for (int col = 1; col <= kTextColumns; ++col) text[col - 1] = char(CharAt(row, col));
  return text;
}

void Cga::SetCursor(int row, int column, bool visible) {
  cursorRow_ = row;
  cursorColumn_ = column;
  cursorVisible_ = visible;
  changed_ = true;
}

int Cga::PixelAt(int x, int y) const {
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return 0;
  return (*memory_.At(PixelByteLinear(x, y)) >> (7 - (x & 7))) & 1;
}

namespace {

// Each byte of eight pixels as the eight bytes (0 or 1, leftmost first) that a
// frame holds for them: a frame is made up to 60 times a second in the window
// and at every wait of a headless run, so it copies eight bytes at a time.
struct PixelExpansion {
  std::array<std::array<std::uint8_t, 8>, 256> bytes{};
  PixelExpansion() {
    for (int value = 0; value < 256; ++value) {
      for (int bit = 0; bit < 8; ++bit) bytes[std::size_t(value)][std::size_t(bit)] = (value >> (7 - bit)) & 1;
    }
  }
};

const PixelExpansion kExpansion;

void PutEightPixels(std::uint8_t* out, std::uint8_t bits) {
  std::copy_n(kExpansion.bytes[bits].data(), 8, out);
}

}  // namespace

void Cga::Render(std::vector<std::uint8_t>& pixels) const {
  // Every pixel is written below.
  pixels.resize(kScreenWidth * kScreenHeight);
  if (mode_ == ScreenMode::Graphics640x200) {
    for (int y = 0; y < kScreenHeight; ++y) {
      const std::uint8_t* row = memory_.At(PixelByteLinear(0, y));
      std::uint8_t* out = &pixels[std::size_t(y) * kScreenWidth];
      for (int byte = 0; byte < kBytesPerPixelRow; ++byte) PutEightPixels(out + 8 * byte, row[byte]);
    }
  } else {
    for (int row = 1; row <= kTextRows; ++row) {
      for (int col = 1; col <= kTextColumns; ++col) {
        unsigned char code = CharAt(row, col);
        for (int line = 0; line < 8; ++line) {
          int y = (row - 1) * 8 + line;
          PutEightPixels(&pixels[std::size_t(y) * kScreenWidth + (col - 1) * 8], font_[code * 8 + line]);
        }
      }
    }
  }
  if (cursorVisible_ && cursorRow_ >= 1 && cursorRow_ <= kTextRows && cursorColumn_ >= 1 &&
      cursorColumn_ <= kTextColumns) {
    // An underline cursor in the cell's two bottom pixel rows, as the card shows it.
    for (int line = 6; line < 8; ++line) {
      int y = (cursorRow_ - 1) * 8 + line;
      for (int bit = 0; bit < 8; ++bit) pixels[y * kScreenWidth + (cursorColumn_ - 1) * 8 + bit] = 1;
    }
  }
}

bool Cga::TakeChanged() {
  bool was = changed_;
  changed_ = false;
  return was;
}

}  // namespace pc
