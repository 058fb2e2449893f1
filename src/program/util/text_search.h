#pragma once
#include <string>

// Finding text in text of 8-bit PC characters: positions count from 1 and a
// search that finds nothing gives 0; letter case is folded only for a to z.

// Code (0 to 255) of the character at pos; -1 when pos is outside 1..length.
int CharAt(const std::string& text, int pos);

// Position of the first match of pattern at or after start, 0 when none; "?" in
// the pattern matches any character. An empty pattern gives start.
int FindText(int start, const std::string& text, const std::string& pattern);

// Position of the rightmost match of pattern; with a limit other than -1 only
// matches that start at or before limit count. An empty pattern gives the first
// candidate position (the length, or the limit when it lies inside the text).
int FindTextReverse(int limit, const std::string& text, const std::string& pattern);

// Length of the text (characters).
int StringLength(const std::string& text);
