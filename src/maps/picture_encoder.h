#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes pictures in the run-length text form that the map loader reads: line 1
// the number of pixel rows, line 2 the bytes per row, then one line per pixel
// row, every line ended by CR LF. A row is a sequence of run characters, each
// code (n + 1) * 16 + v standing for n (1 to 14) nibbles of value v, a nibble
// being four pixels with the leftmost in its top bit. Every run character is a
// printable code from 32 up, so no line can hold a CR, an LF or a Ctrl-Z.

// The whole file for pixels (one byte each, row by row from the top left, 0
// dark and anything else lit) of the given size. A width that is not a
// multiple of 8 is padded with dark pixels to the next whole byte. Empty when
// the sizes do not match the pixels or are not positive.
std::string EncodePicture(const std::vector<std::uint8_t>& pixels, int width, int height);

// The same with the two header lines padded with blanks to exactly 13 bytes
// together, where the start-up code looks for the logo's first picture line
// (byte 14). Empty when the two numbers do not fit in 13 bytes.
std::string EncodeLogo(const std::vector<std::uint8_t>& pixels, int width, int height);

// One picture line, CR LF included, for a row of pixels (one byte each, 0
// dark and anything else lit); a width that is not a multiple of 8 is padded
// with dark pixels. Runs are as long as the format allows (up to 14 nibbles).
std::string EncodePictureRow(const std::uint8_t* pixels, int width);
// The same line into `line`, which it replaces: a converter coding many rows
// keeps one buffer for them all.
void EncodePictureRow(const std::uint8_t* pixels, int width, std::string& line);

// The two header lines of a picture of `height` rows of `rowBytes` bytes.
std::string PictureHeader(int height, int rowBytes);

// The size of the logo's header, the two lines together (bytes).
inline constexpr int kLogoHeaderBytes = 13;
