#pragma once
#include <cstdint>
#include <string>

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
