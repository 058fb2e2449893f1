#pragma once
#include <string>

// The field that starts at pos (below 1 counts as 1), up to the next character
// found in delimiters. Blanks, tabs and NULs at pos belong to the field without
// being tested as delimiters. pos moves past the field and its delimiter; a pos
// beyond the end gives an empty field and stays where it is.
std::string NextToken(int& pos, const std::string& text, const std::string& delimiters);
