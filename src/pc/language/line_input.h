#pragma once
#include <string>

namespace pc {

// What a typed line must be for the input routine to take it.
enum class LineInputKind {
  kText,             // any text
  kTextWithoutComma, // a comma would split the answer into two: refused
  kNumber,           // empty or a decimal number
  kWholeNumber16,    // empty or a whole number from -32768 to 32767
};

// Writes `prompt` at (row, column) and reads a line typed behind it, with echo,
// a visible cursor, Backspace and Enter (Escape clears what was typed). An
// answer the kind refuses is asked for again. The answer stays on the screen.
std::string InputLine(int row, int column, const std::string& prompt, LineInputKind kind);

// Whether a text is a decimal number as the input routine takes one: blanks
// around it, an optional sign, digits with at most one point, an optional
// exponent (E or D, optional sign, digits).
bool IsNumberText(const std::string& text);
bool IsWholeNumber16Text(const std::string& text);

}  // namespace pc
