#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Two-colour screens as PNG files: screenshots of headless runs and the golden
// screens the tests compare against. Pixels are one byte each, row by row from
// the top left, 0 dark and anything else lit.

// Writes a 1-bit greyscale PNG (0 black, 1 white) as an output file of ours
// (host::OutputFile). False, with a one-line message in error, when the sizes
// do not match the pixels or the file cannot be written.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& pixels, int width, int height,
              std::string& error);
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& pixels, int width,
              int height);

// Writes an 8-bit grey PNG with transparency (the desktop icon): two bytes a
// pixel, grey then alpha, row by row from the top left. False, with a
// one-line message in error, as WritePng.
bool WriteGreyAlphaPng(const std::string& path, const std::vector<std::uint8_t>& greyAlpha, int width, int height,
                       std::string& error);

// Reads any PNG (grey, palette, colour, with or without alpha, any bit depth) as
// 0/1 pixels: lit where the luminance, after compositing onto black, is at least
// 128 of 255. False (and the outputs untouched) when the file is missing or not a PNG.
bool ReadPng(const std::string& path, std::vector<std::uint8_t>& pixels, int& width, int& height);

}  // namespace host
