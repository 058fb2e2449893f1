#pragma once
#include <string>

// What the key scripts and the serial scripts share: their "\xNN" escape and
// reading the script file.
namespace host {

// The byte written as two hexadecimal digits at text[at] and text[at + 1];
// false when either is missing or not a hexadecimal digit.
bool ReadHexByte(const std::string& text, std::size_t at, unsigned char& byte);

// The whole file; false with a message naming `what` ("key script") when it cannot be read.
bool ReadScriptFile(const std::string& path, const char* what, std::string& text, std::string& error);

}  // namespace host
