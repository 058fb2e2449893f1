#pragma once
#include <cstddef>
#include <string>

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
