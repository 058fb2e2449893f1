/*
 * Packs one-byte-per-pixel images into text lines of run-length codes. The whole-picture functions
 * check the sizes first, then put a two-line header before the rows. Rows are coded one at a time,
 * so no run crosses a row end. The plain and logo forms differ only in their header.
 */
#include "maps/picture_encoder.h"

#include <string>

namespace {

constexpr int kLongestRun = 14;  // nibbles: the run count of code 255
const char kLineEnd[] = "\r\n";

int RowBytes(int width) { return width / 8 + (width % 8 != 0); }

// The picture lines, without the header.
std::string EncodeRows(const std::vector<std::uint8_t>& pixels, int width, int height) {
  std::string text;
  for (int y = 0; y < height; ++y) text += EncodePictureRow(pixels.data() + std::size_t(y) * std::size_t(width), width);
  return text;
}

bool SizesMatch(const std::vector<std::uint8_t>& pixels, int width, int height) {
  return width > 0 && height > 0 && pixels.size() == std::size_t(width) * std::size_t(height);
}

}  // namespace

// Ten lit pixels (width 10) give the nibbles 15, 15, 12, 0, which become the codes 63, 44 and 32.
// The caller must supply width readable pixels.
std::string EncodePictureRow(const std::uint8_t* pixels, int width) {
  int nibbleCount = 2 * RowBytes(width);
  std::vector<int> nibbles(std::size_t(nibbleCount), 0);
  for (int i = 0; i < nibbleCount; ++i) {
    int value = 0;
    for (int bit = 0; bit < 4; ++bit) {
      int x = 4 * i + bit;
      if (x < width && pixels[x] != 0) value |= 8 >> bit;
    }
    nibbles[std::size_t(i)] = value;
  }
  std::string line;
  for (int i = 0; i < nibbleCount;) {
    int run = 1;
    // A run of 15 would need code 256 or more, which no longer fits a byte, so a longer stretch
    // starts a new character.
    while (i + run < nibbleCount && run < kLongestRun && nibbles[std::size_t(i + run)] == nibbles[std::size_t(i)]) {
      ++run;
    }
    line += char((run + 1) * 16 + nibbles[std::size_t(i)]);
    i += run;
  }
  return line + kLineEnd;
}

std::string PictureHeader(int height, int rowBytes) {
  return std::to_string(height) + kLineEnd + std::to_string(rowBytes) + kLineEnd;
}

std::string EncodePicture(const std::vector<std::uint8_t>& pixels, int width, int height) {
  if (!SizesMatch(pixels, width, height)) return "";
  return PictureHeader(height, RowBytes(width)) + EncodeRows(pixels, width, height);
}

std::string EncodeLogo(const std::vector<std::uint8_t>& pixels, int width, int height) {
  if (!SizesMatch(pixels, width, height)) return "";
  std::string lines = std::to_string(height);
  std::string bytes = std::to_string(RowBytes(width));
  // The two CR LF pairs take 4 of the 13 bytes. Height 64 with 80 bytes a row leaves 5 blanks: 3
  // before the first number, 2 before the second.
  int blanks = kLogoHeaderBytes - 2 * 2 - int(lines.size() + bytes.size());
  if (blanks < 0) return "";
  // Leading blanks right-align the two numbers, as a listing would show them.
  std::string header = std::string(std::size_t(blanks - blanks / 2), ' ') + lines + kLineEnd +
                       std::string(std::size_t(blanks / 2), ' ') + bytes + kLineEnd;
  return header + EncodeRows(pixels, width, height);
}
