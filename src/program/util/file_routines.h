#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Questions about files that go to the system directly, not through the
// program's numbered channels. A failure never stops the program: it only
// gives the routine's failure value (0, or -1 for CountLines), silently.

// -1 when at least one file (normal, read-only, hidden, system, archive;
// never a folder) matches the name, wildcards allowed; 0 otherwise.
std::int16_t FileExists(const std::string& name);

// The number of files matching the pattern; 0 when none or on failure.
std::int16_t CountFiles(const std::string& pattern);

// Element 0 of items holds the pattern; elements 1, 2, ... receive the names
// of the matching files, each written over the element's first 12 characters
// and padded with blanks. Stops at the first element shorter than 12
// characters, at the end of the array and after the last match.
void ListFiles(std::vector<std::string>& items);

// The number of lines of a text file, counted by its carriage returns (plus
// one for an unterminated last line); -1 when the name is refused, the file
// cannot be read, or workBuffer is shorter than 256 characters. The file is
// read in the system's large pieces, not through workBuffer, which is only
// asked for its size and left as it was.
// The count is 32-bit: the place databases of today hold far more lines than
// a 16-bit count can show in the menu.
std::int32_t CountLines(const std::string& name, std::string& workBuffer);

// -1 when the text is a well-formed path and file name, 0 otherwise.
std::int16_t IsValidPath(const std::string& name);

// Stores value into count consecutive 16-bit words from segment:offset on,
// at ascending addresses.
void FillWords(std::uint16_t segment, std::uint16_t offset, std::uint16_t value, std::uint16_t count);
