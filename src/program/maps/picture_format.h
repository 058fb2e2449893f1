#pragma once
#include <string>

// Map picture files ("*.CGA") and the logo (LOGO.SYS) are text files of
// run-length coded pixel rows: line 1 the number of rows H, line 2 the bytes
// per row W, then one line per row, every line ended by CR LF. A run character
// of code c stands for c / 16 - 1 nibbles (four pixels each, the leftmost in
// the top bit) of value c % 16. What follows is everything the program, the
// converters and the tests need to agree on about that text: the limits a file
// must keep, the run characters, and the header's two lines, read and written.

namespace pc {
class DosFileSystem;
}

// --- the window and the limits ---

// The part of a picture the screen shows at a time: 640 pixels across, and the
// pixel rows above the three text lines at the bottom.
inline constexpr int kMapWindowBytes = 80;   // map bytes (8 pixels each)
inline constexpr int kMapWindowRows = 175;   // pixel rows

// A map is at least as wide as the window; the tools never write a narrower one.
inline constexpr int kNarrowestMapBytes = kMapWindowBytes;

// Every line of a picture, its CR LF included, fits in this many bytes: the
// map index refuses a longer line, and the converters refuse to write one.
inline constexpr int kLongestPictureLine = 4096;  // bytes

// H and W are 16-bit numbers: the loader takes W up to this, which makes its
// line buffer 128 KiB.
inline constexpr int kWidestPictureBytes = 32767;  // map bytes
// The widest map the converters write: its width in pixels, 8 W, is still a
// 16-bit number, as every pixel column the program computes on it must be.
inline constexpr int kWidestMapBytes = kWidestPictureBytes / 8;  // 4095 map bytes

// The logo's two header lines are exactly this long together, so that the
// start-up code can find its first picture line without indexing the file.
inline constexpr int kLogoHeaderBytes = 13;
inline constexpr int kLogoFirstLinePosition = kLogoHeaderBytes + 1;  // byte, counted from 1

// Every line ends so, the last one included.
inline constexpr char kPictureLineEnd[] = "\r\n";

// --- run characters ---

inline constexpr int kLongestRun = 14;  // nibbles: the run of code 255

// The nibbles a run character stands for: 1 to 14, or 0 or less for a code
// below 32, which stands for no run.
inline constexpr int RunNibbles(unsigned char code) { return code / 16 - 1; }
inline constexpr int RunValue(unsigned char code) { return code % 16; }
// The run character of `nibbles` (1 to kLongestRun) nibbles of `value` (0 to
// 15): always a printable code from 32 up, so no line holds a CR, an LF or a
// Ctrl-Z.
inline constexpr char RunCharacter(int nibbles, int value) { return char((nibbles + 1) * 16 + value); }

// The map bytes a row of `widthPixels` pixels takes, the last one padded.
inline constexpr int RowBytesOf(int widthPixels) { return widthPixels / 8 + (widthPixels % 8 != 0); }

// --- the header ---

struct PictureHeader {
  int lineCount = 0;  // H: picture lines, one a pixel row
  int rowBytes = 0;   // W: map bytes a line; the picture is 8 W pixels wide
};

// The two header lines, CR LF included.
std::string PictureHeaderText(const PictureHeader& header);
// The same padded with blanks to exactly kLogoHeaderBytes; empty when the two
// numbers do not fit.
std::string LogoHeaderText(const PictureHeader& header);

// Reads the two header lines from the channel, open for text input at the
// file's start, as the loader and the views take them: each line's numeric
// value rounded to a 16-bit number, 0 for a line missing or not a number.
// Both lines are read whatever the first gave; false when either read failed.
bool ReadPictureHeader(pc::DosFileSystem& dos, int channel, PictureHeader& header);

// Line 1 (without its line end) as the map index requires it: a whole number
// from 0 to 32767 with nothing but blanks around it. False otherwise.
bool ParsePictureLineCount(const std::string& line, int& lineCount);
