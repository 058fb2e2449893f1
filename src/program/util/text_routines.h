#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Text and number routines shared by the record readers, the sentence parser
// and the menus. Texts hold 8-bit PC characters; positions count from 1 and a
// search that finds nothing gives 0. Letter case is folded only for a to z.

// Code (0 to 255) of the character at pos; -1 when pos is outside 1..length.
int CharAt(const std::string& text, int pos);

// The field that starts at pos (below 1 counts as 1), up to the next character
// found in delimiters. Blanks, tabs and NULs at pos belong to the field without
// being tested as delimiters. pos moves past the field and its delimiter; a pos
// beyond the end gives an empty field and stays where it is.
std::string NextToken(int& pos, const std::string& text, const std::string& delimiters);

// Position of the first match of pattern at or after start, 0 when none; "?" in
// the pattern matches any character. An empty pattern gives start.
int FindText(int start, const std::string& text, const std::string& pattern);

// Position of the rightmost match of pattern; with a limit other than -1 only
// matches that start at or before limit count. An empty pattern gives the first
// candidate position (the length, or the limit when it lies inside the text).
int FindTextReverse(int limit, const std::string& text, const std::string& pattern);

// Length of the text (characters).
int StringLength(const std::string& text);

// The text without leading and trailing blanks and NULs (tabs stay).
std::string TrimBlanks(const std::string& text);

// Replaces every occurrence of from's first character by to's first character;
// nothing happens when any of the three texts is empty.
void ReplaceChar(std::string& text, const std::string& from, const std::string& to);

// value brought into minimum..maximum (minimum wins when the range is empty).
int Clamp(int value, int minimum, int maximum);
// value held to the range of the shared state's 16-bit integers: window and
// pointer positions computed on a very wide map may lie beyond it.
std::int16_t ClampToInt16(long long value);

// Sorts entries 1 to count of list in place by unsigned character codes (a
// prefix before the longer text); descending when the flag is non-zero. A count
// larger than the list holds is cut to its last entry.
void SortStrings(std::vector<std::string>& list, int count, int descending);

// Fills a numeric mask ("+", "$$", "**", "**$", then "#", "," and ".") with a
// number text as NumberText writes it; the result is as long as the mask, with
// "%" in its leftmost position when the number does not fit. A malformed mask
// gives a text of "%" as long as the mask.
std::string FormatNumber(const std::string& numberText, const std::string& mask);
// The same, written into result (which keeps its capacity between calls).
void FormatNumber(const std::string& numberText, const std::string& mask, std::string& result);

// The field tokenizer: one delimiter (",", code 44, until changed) and one scan
// position for the whole program, taken in turns by its users.
void SetFieldDelimiter(int code);
int FieldDelimiter();
// Starts the scan of a new text.
void ResetFieldScan();
// The next field of text: blanks and tabs before it are skipped, trailing ones
// stay; empty once the text is used up.
std::string NextField(const std::string& text);
// The same, written into field (which keeps its capacity between calls).
void NextField(const std::string& text, std::string& field);
// The same scan with its delimiter and position given: for a caller that must
// not disturb the program's one scan. position counts the characters of text
// already consumed.
void NextFieldOf(const std::string& text, unsigned char delimiter, std::size_t& position, std::string& field);
