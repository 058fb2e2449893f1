#pragma once
#include <string>

// Fills a numeric mask ("+", "$$", "**", "**$", then "#", "," and ".") with a
// number text as NumberText writes it; the result is as long as the mask, with
// "%" in its leftmost position when the number does not fit. A malformed mask
// gives a text of "%" as long as the mask.
std::string FormatNumber(const std::string& numberText, const std::string& mask);
// The same, written into result (which keeps its capacity between calls).
void FormatNumber(const std::string& numberText, const std::string& mask, std::string& result);
