#pragma once
#include <string>

namespace host {

// The PC character set (code page 437) as Unicode, so that the screen font can be
// taken from a Unicode console font and text screens can be written as UTF-8.
// Codes 1 to 31 and 127 are the graphic characters the display card shows for
// them (smileys, card suits, arrows, the house); code 0 shows as a blank cell.
char32_t PcCharToUnicode(unsigned char code);

// The PC code that shows `codePoint`, or -1 when the PC character set has none.
// ASCII, control characters included, maps to itself (they are keys and line
// ends there, not pictures), so a space is 32, never 0 or 255; the pictures of
// codes 1 to 31 and 127 are found from their own code points (U+263A gives 1).
int UnicodeToPcChar(char32_t codePoint);

// One PC character as UTF-8 (code 0 becomes a space, as the screen shows it).
std::string PcCharToUtf8(unsigned char code);
// A text of PC characters as UTF-8, character by character.
std::string PcToUtf8(const std::string& pcText);

// A UTF-8 text as PC characters; characters the PC set lacks, and malformed
// bytes, become '?'. Lets tests write expected screens such as "45°N" directly.
std::string Utf8ToPc(const std::string& utf8);

// Takes one code point from UTF-8 bytes at `p` and moves `p` past it; a malformed
// or cut-off sequence gives U+FFFD and moves one byte. `p` must be before `end`.
char32_t NextUtf8(const unsigned char*& p, const unsigned char* end);

// `codePoint` as UTF-8 (1 to 4 bytes); invalid code points become U+FFFD.
std::string EncodeUtf8(char32_t codePoint);

}  // namespace host
