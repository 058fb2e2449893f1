/*
 * Decodes two-digit hexadecimal bytes and reads whole script files, reporting failure by a false
 * return.
 */
#include "host/automation/script_text.h"

#include <fstream>
#include <sstream>

namespace host {

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ReadHexByte(const std::string& text, std::size_t at, unsigned char& byte) {
  // A position past the end counts as a bad digit, so callers need not check the length first.
  int high = at < text.size() ? HexDigitValue(text[at]) : -1;
  int low = at + 1 < text.size() ? HexDigitValue(text[at + 1]) : -1;
  if (high < 0 || low < 0) return false;
  // "4F" gives 4 * 16 + 15 = 79; on failure the caller's byte stays untouched.
  byte = static_cast<unsigned char>(high * 16 + low);
  return true;
}

bool ReadScriptFile(const std::string& path, const char* what, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::string("cannot read the ") + what + " " + path;
    return false;
  }
  std::ostringstream contents;
  contents << in.rdbuf();
  text = contents.str();
  return true;
}

}  // namespace host
