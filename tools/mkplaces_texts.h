#pragma once
#include <string>

// Texts of the place databases: PC characters (code page 437) inside double
// quotes, on one line.

// The PC text for a UTF-8 text. A character the PC set lacks is spelt with
// plain letters where it has such a spelling (Ł as L, ş as s), otherwise left
// out; a double quote, which would end the field, becomes an apostrophe, and
// control characters (line breaks would split the record) become blanks;
// blanks at both ends are removed (the record keeps what the quotes hold) and
// the text is cut to `longest` characters. `changed` tells whether any of this
// altered the text.
std::string PlaceText(const std::string& utf8, std::size_t longest, bool& changed);
