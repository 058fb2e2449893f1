#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "maps/picture_format.h"

// Codes pixels into picture files (picture_format.h): each row of pixels
// becomes one line of run characters, as long as the format allows them.

// The whole file for pixels (one byte each, row by row from the top left, 0
// dark and anything else lit) of the given size. A width that is not a
// multiple of 8 is padded with dark pixels to the next whole byte. Empty when
// the sizes do not match the pixels or are not positive.
std::string EncodePicture(const std::vector<std::uint8_t>& pixels, int width, int height);

// The same with the logo's header (LogoHeaderText), whose fixed length lets
// the start-up code find the first picture line. Empty when the two numbers
// do not fit in it.
std::string EncodeLogo(const std::vector<std::uint8_t>& pixels, int width, int height);

// One picture line, CR LF included, for a row of pixels (one byte each, 0
// dark and anything else lit); a width that is not a multiple of 8 is padded
// with dark pixels.
std::string EncodePictureRow(const std::uint8_t* pixels, int width);
// The same line into `line`, which it replaces: a converter coding many rows
// keeps one buffer for them all.
void EncodePictureRow(const std::uint8_t* pixels, int width, std::string& line);
