#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The screen font of the PC character set: 8 bytes per character code 0..255,
// the top row first, the leftmost pixel in bit 7 (as pc::Cga draws it).
using PcFont8x8 = std::array<std::uint8_t, 256 * 8>;

// Builds the PC font from a Linux console font (PSF1 or PSF2, plain or gzip
// compressed). Each PC code is looked up through the font's Unicode table, so the
// font's own glyph order does not matter; a character the font lacks is drawn as
// its '?'. Fonts 8 pixels wide and 8 high are used as they are; taller ones (8x14,
// 8x16) are reduced to 8 rows, each the union of the rows it replaces (two rows
// of an 8x16), so no thin stroke is lost. Narrower fonts are used left-aligned,
// shorter ones top-aligned. A font without a Unicode table is taken to be in PC
// order. Nothing when the file cannot be read or is wider than 8 pixels.
std::optional<PcFont8x8> LoadPcFont8x8(const std::string& path);

// The same from the bytes of an uncompressed font file.
std::optional<PcFont8x8> ParsePcFont8x8(const std::vector<std::uint8_t>& fontFile);

// The console font to use when TERRIX_FONT names none: the installed 8x8 VGA
// font that covers the PC character set best, then any 8x8 font, then an 8x16 or
// 8x14 one. Empty when none is installed.
std::string FindDefaultFontPath();

}  // namespace host
