#include "com/com_settings.h"

#include "util/text_routines.h"

namespace {

constexpr int kBadArgument = 5;

unsigned char UpperLetter(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 0x20 : c; }

// The fields in order; the caller puts the tokenizer back whatever happens here.
int ParseFields(const std::string& settings, ComSettings& parsed) {
  ResetFieldScan();
  SetFieldDelimiter(':');
  std::string field = NextField(settings);
  if (field.empty()) return kBadArgument;
  parsed.portNumber = static_cast<unsigned char>(field.back()) - '0';

  SetFieldDelimiter(',');
  NextField(settings, field);
  if (field.empty()) return kBadArgument;
  parsed.baud = StrToLong(field);

  NextField(settings, field);
  if (field.empty()) return kBadArgument;
  unsigned char parity = static_cast<unsigned char>(field[0]);
  parsed.parity = parity > 'Z' ? std::uint8_t(parity - 0x20) : parity;

  NextField(settings, field);
  if (field.empty()) return kBadArgument;
  parsed.dataBits = static_cast<unsigned char>(field[0]) - '0';

  NextField(settings, field);
  if (field.empty()) return kBadArgument;
  parsed.stopBits = static_cast<unsigned char>(field[0]) - '0';

  for (NextField(settings, field); !field.empty(); NextField(settings, field)) {
    bool bufferSize = field.size() >= 2 && UpperLetter(static_cast<unsigned char>(field[0])) == 'R' &&
                      UpperLetter(static_cast<unsigned char>(field[1])) == 'B';
    if (!bufferSize) {
      parsed.handshakeWord = field;
      continue;
    }
    if (field.size() == 2) return kBadArgument;
    parsed.bufferSize = StrToLong(field.substr(2));
    parsed.bufferSizeGiven = true;
  }
  return 0;
}

}  // namespace

std::int32_t StrToLong(const std::string& text) {
  std::size_t at = 0;
  const std::size_t length = text.size();
  while (at < length && text[at] == ' ') ++at;
  bool hexadecimal = false;
  bool negative = false;
  if (at < length && text[at] == '&') {
    hexadecimal = true;
    at += 2;  // "&" and the letter after it, normally "H"
  } else if (at < length && text[at] == '-') {
    negative = true;
    ++at;
  }
  std::uint32_t value = 0;  // unsigned, so that overflow wraps as the 32-bit register does
  for (; at < length; ++at) {
    unsigned c = static_cast<unsigned char>(text[at]);
    if (hexadecimal) {
      if (c < '0') break;
      // Every character from "0" up is a digit; letters in either case give
      // 10 to 15 from "A", and whatever else turns up counts for what it gives.
      std::int32_t digit = c <= '9' ? std::int32_t(c - '0') : std::int32_t((c - '0') & 0x1F) - 7;
      value = value * 16u + std::uint32_t(digit);
    } else {
      if (c < '0' || c > '9') break;
      value = value * 10u + (c - '0');
    }
  }
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

int ParseComSettings(const std::string& settings, ComSettings& parsed) {
  parsed = ComSettings{};
  // The sentence parser shares the tokenizer and expects its own delimiter back.
  int savedDelimiter = FieldDelimiter();
  int error = ParseFields(settings, parsed);
  SetFieldDelimiter(savedDelimiter);
  ResetFieldScan();
  return error;
}

int HandshakeModeOf(const std::string& handshakeWord) {
  if (handshakeWord.empty()) return 0;
  unsigned char first = UpperLetter(static_cast<unsigned char>(handshakeWord[0]));
  if (first == 'C' || first == 'R') return 1;
  if (first == 'X') return 2;
  return 0;
}
