/*
 * Turns UTF-8 text into code page 437 bytes for a quoted database field. PlaceText takes one
 * character at a time, replaces quotes and control characters, uses the PC code where there is one
 * and otherwise asks AsciiSpelling, which may answer with several letters or none. Trimming and
 * cutting come last, so the limit counts PC characters, not UTF-8 bytes.
 */
#include "mkplaces_texts.h"

#include <iconv.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "host/cp437.h"
#include "util/text_routines.h"

namespace {

// Spells one character in ASCII through the C library's transliteration,
// which needs a UTF-8 character type; empty when it knows no spelling.
std::string AsciiSpelling(const std::string& utf8Character) {
  // Set up once, on the first call; the locale change holds for the whole process. If either step
  // fails, every spelling is empty.
  static const bool localeSet = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  static iconv_t converter = localeSet ? iconv_open("ASCII//TRANSLIT", "UTF-8") : iconv_t(-1);
  if (converter == iconv_t(-1)) return std::string();
  std::string in = utf8Character;
  char output[32];
  char* inPointer = in.data();
  std::size_t inLeft = in.size();
  char* outPointer = output;
  std::size_t outLeft = sizeof output;
  // The converter is shared by all calls, so it is put back to its initial state before each
  // character.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == std::size_t(-1)) return std::string();
  std::string spelt(output, std::size_t(outPointer - output));
  for (char c : spelt) {
    // "?" is what it writes when it has no spelling.
    if (c == '?' || static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) return std::string();
  }
  return spelt;
}

}  // namespace

std::string PlaceText(const std::string& utf8, std::size_t longest, bool& changed) {
  changed = false;
  std::string text;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    const auto* start = p;
    char32_t codePoint = host::NextUtf8(p, end);
    if (codePoint == U'"') {
      text.push_back('\'');
      changed = true;
      continue;
    }
    if (codePoint < 32 || codePoint == 127) {
      text.push_back(' ');
      changed = true;
      continue;
    }
    // U+FFFD skips the lookup; codes below 32 are refused too, as they would be control characters
    // in the record.
    int code = codePoint == 0xFFFD ? -1 : host::UnicodeToPcChar(codePoint);
    if (code >= 32) {
      text.push_back(char(code));
      continue;
    }
    changed = true;
    text += AsciiSpelling(std::string(reinterpret_cast<const char*>(start), std::size_t(p - start)));
  }
  std::string trimmed = TrimBlanks(text);
  // With longest 6, "Saint Paul" becomes "Saint " and then loses the blank, leaving five
  // characters.
  if (trimmed.size() > longest) {
    trimmed.resize(longest);
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  }
  if (trimmed.size() != text.size()) changed = true;
  return trimmed;
}
