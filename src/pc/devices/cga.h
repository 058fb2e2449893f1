#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/memory.h"

namespace pc {

enum class ScreenMode { Text80x25, Graphics640x200 };

inline constexpr int kScreenWidth = 640;   // pixels
inline constexpr int kScreenHeight = 200;  // pixels
inline constexpr int kTextRows = 25;
inline constexpr int kTextColumns = 80;

// The 640x200 screen fills a 4:3 monitor, so a pixel is 2.4 times as tall as
// it is wide.
inline constexpr double kMonitorHeightOverWidth = 3.0 / 4.0;
// The pixels a length takes down over those it takes across (5/12): an
// ellipse whose vertical radius is this times its horizontal one, both in
// pixels, looks round.
inline constexpr double kPixelAspect = (double(kScreenHeight) / kScreenWidth) / kMonitorHeightOverWidth;

// Each graphics bank holds every other pixel row: even rows at B800h, odd at BA00h.
inline constexpr std::uint16_t kCgaSegment = 0xB800;
inline constexpr std::uint32_t kCgaLinear = std::uint32_t(kCgaSegment) * 16;
inline constexpr std::uint32_t kOddBankOffset = 0x2000;  // bytes
inline constexpr std::uint16_t kCgaOddBankSegment = std::uint16_t(kCgaSegment + kOddBankOffset / 16);
inline constexpr int kBytesPerPixelRow = 80;

// The colour graphics adapter: its two modes and its memory as the card lays it
// out. Text mode keeps character/attribute pairs at B800:0000; graphics mode keeps
// one bit a pixel in two interlaced banks. Text written over graphics is drawn with
// the 8x8 font, and the characters are remembered per cell for the text grid.
class Cga {
 public:
  explicit Cga(Memory& memory);

  ScreenMode mode() const { return mode_; }
  // Switches mode and clears the screen, as setting a video mode does.
  void SetMode(ScreenMode mode);
  void Clear();

  // Text at a cell: row 1..25, column 1..80; what would fall right of column 80
  // is dropped (the screen never scrolls).
  void WriteText(int row, int column, const std::string& pcText);
  // The characters of one row of the text grid (80 PC characters): in text mode
  // read from video memory, in graphics mode the last ones written since the clear.
  std::string TextRow(int row) const;
  unsigned char CharAt(int row, int column) const;

  // The text cursor, shown while input is read (drawn by Render, never stored).
  void SetCursor(int row, int column, bool visible);

  // Graphics: colour 0 dark, 1 lit. Pixels outside the screen are ignored / read 0.
  // Inline: lines and fills plot millions of pixels a second.
  void PlotPixel(int x, int y, int colour) {
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
    std::uint8_t* byte = memory_.At(PixelByteLinear(x, y));
    std::uint8_t bit = std::uint8_t(0x80 >> (x & 7));
    if (colour & 1) {
      *byte |= bit;
    } else {
      *byte &= std::uint8_t(~bit);
    }
    changed_ = true;
  }
  int PixelAt(int x, int y) const;
  // Byte address of the 8 pixels at (x & ~7, y) in conventional memory.
  static std::uint32_t PixelByteLinear(int x, int y) {
    std::uint32_t bank = (y & 1) ? kOddBankOffset : 0;
    return kCgaLinear + bank + std::uint32_t(y / 2) * kBytesPerPixelRow + std::uint32_t(x / 8);
  }

  void SetFont(const std::array<std::uint8_t, 256 * 8>& font) { font_ = font; }
  const std::array<std::uint8_t, 256 * 8>& font() const { return font_; }

  // The screen as 640x200 pixels, one byte each (0/1).
  void Render(std::vector<std::uint8_t>& pixels) const;
  // Whether anything may have changed since the last call. Writers into video
  // memory that bypass this class call MarkChanged.
  bool TakeChanged();
  void MarkChanged() { changed_ = true; }

 private:
  void DrawGlyph(int row, int column, unsigned char code);

  Memory& memory_;
  ScreenMode mode_ = ScreenMode::Text80x25;
  std::array<std::uint8_t, 256 * 8> font_{};
  std::array<unsigned char, kTextRows * kTextColumns> graphicsText_{};
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool cursorVisible_ = false;
  bool changed_ = true;
};

}  // namespace pc
