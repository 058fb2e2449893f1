/*
 * Turns rows of pixels into the run-length text of picture files. Both whole-file encoders check
 * the sizes first, then put their header before the rows, and each row goes through the buffer
 * form of EncodePictureRow. That form packs four pixels into a nibble and merges equal neighbours
 * into run characters.
 */
#include "maps/picture_encoder.h"

#include <string>

namespace {

// The picture lines, without the header.
std::string EncodeRows(const std::vector<std::uint8_t>& pixels, int width, int height) {
  std::string text;
  for (int y = 0; y < height; ++y) text += EncodePictureRow(pixels.data() + std::size_t(y) * std::size_t(width), width);
  return text;
}

bool SizesMatch(const std::vector<std::uint8_t>& pixels, int width, int height) {
  // The sign tests come first, so a negative size never reaches the conversion to size_t, which
  // would make it huge.
  return width > 0 && height > 0 && pixels.size() == std::size_t(width) * std::size_t(height);
}

}  // namespace

std::string EncodePictureRow(const std::uint8_t* pixels, int width) {
  std::string line;
  EncodePictureRow(pixels, width, line);
  return line;
}

void EncodePictureRow(const std::uint8_t* pixels, int width, std::string& line) {
  const int nibbleCount = 2 * RowBytesOf(width);
  const int wholeNibbles = width / 4;
  // Nibble i of the row: four pixels, the leftmost in the top bit; pixels
  // past the width are dark.
  auto nibble = [&](int i) {
    const std::uint8_t* four = pixels + 4 * i;
    if (i < wholeNibbles) {
      return (four[0] != 0 ? 8 : 0) | (four[1] != 0 ? 4 : 0) | (four[2] != 0 ? 2 : 0) | (four[3] != 0 ? 1 : 0);
    }
    // For a width of 10 the row takes 2 bytes, so 4 nibbles: 0 and 1 are whole, 2 holds pixels 8
    // and 9, and 3 has no pixel and stays 0.
    int value = 0;
    for (int bit = 0; bit < 4 && 4 * i + bit < width; ++bit) {
      if (four[bit] != 0) value |= 8 >> bit;
    }
    return value;
  };
  // At most one run character a nibble, and the line end.
  line.resize(std::size_t(nibbleCount) + 2);
  char* out = line.data();
  int value = nibbleCount > 0 ? nibble(0) : 0;
  int run = 0;
  for (int i = 0; i < nibbleCount; ++i) {
    int next = i == 0 ? value : nibble(i);
    // A run ends when the value changes or at 14 nibbles, the most one character can hold: 20
    // nibbles of value 15 give code 255 and then (6 + 1) * 16 + 15 = 127.
    if (run > 0 && (next != value || run == kLongestRun)) {
      *out++ = RunCharacter(run, value);
      run = 0;
    }
    value = next;
    ++run;
  }
  if (run > 0) *out++ = RunCharacter(run, value);
  *out++ = kPictureLineEnd[0];
  *out++ = kPictureLineEnd[1];
  line.resize(std::size_t(out - line.data()));
}

std::string EncodePicture(const std::vector<std::uint8_t>& pixels, int width, int height) {
  if (!SizesMatch(pixels, width, height)) return "";
  return PictureHeaderText({height, RowBytesOf(width)}) + EncodeRows(pixels, width, height);
}

std::string EncodeLogo(const std::vector<std::uint8_t>& pixels, int width, int height) {
  if (!SizesMatch(pixels, width, height)) return "";
  const std::string header = LogoHeaderText({height, RowBytesOf(width)});
  if (header.empty()) return "";
  return header + EncodeRows(pixels, width, height);
}
