#pragma once
#include <cstddef>
#include <string>

// Texts of the place databases: PC characters (code page 437) inside double
// quotes, on one line.

// What became of a text on its way into a record.
struct PlaceSpelling {
  std::string text;        // PC characters
  bool respelt = false;    // characters the PC set lacks were spelt in Latin letters
  bool cut = false;        // the text was longer than the record takes
  bool marked = false;     // a double quote or a control character was replaced
  std::string unspelt;     // UTF-8 of the characters that have no Latin spelling at all
};

// The PC text for a UTF-8 text. A run of characters the PC set lacks is spelt
// in Latin letters through ICU's transliteration (Ł as L, Москва as Moskva,
// 東京 as dong jing); a double quote, which would end the field, becomes an
// apostrophe, and control characters (line breaks would split the record)
// become blanks; blanks at both ends are removed (the record keeps what the
// quotes hold) and the text is cut to `longest` characters.
PlaceSpelling SpellPlaceText(const std::string& utf8, std::size_t longest);

// The text cut to `longest` characters, without blanks at its end; `cut`
// becomes true when it was longer.
std::string CutPlaceText(std::string text, std::size_t longest, bool& cut);

// A search word typed in UTF-8 as PC characters, spelt as SpellPlaceText
// spells a record, so that it finds what mkplaces wrote; quotes stay quotes.
PlaceSpelling SpellSearchWord(const std::string& utf8);

// Whether the text holds a letter of a script other than Latin: a source's
// own ASCII spelling is then the better one than a transliteration.
bool HasNonLatinLetters(const std::string& utf8);
