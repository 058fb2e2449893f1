#pragma once
#include <cstdint>
#include <string>

// A settings string taken apart: "COM1:4800,N,8,1,4096,NON" and the like.
struct ComSettings {
  int portNumber = 0;              // the port name's last character minus "0"
  std::int32_t baud = 0;           // bits a second
  std::uint8_t parity = 0;         // the parity field's first character in upper case
  int dataBits = 0;                // the first character minus "0"
  int stopBits = 0;                // the first character minus "0"
  std::string handshakeWord;       // the last field that is not a buffer size; empty when none
  bool bufferSizeGiven = false;    // an "RB" field was present
  std::int32_t bufferSize = 0;     // the last "RB" value (bytes)
};

// The driver's own number conversion: decimal with an optional "-", or
// hexadecimal after "&" and one more character ("&H"); 32 bits, wrapping on
// overflow; no digits give 0.
std::int32_t StrToLong(const std::string& text);

// Splits a settings string with the program's field tokenizer, whose delimiter
// is put back afterwards. 0, or 5 when a required field is empty.
int ParseComSettings(const std::string& settings, ComSettings& parsed);

// 0 none, 1 RTS/CTS ("C..." or "R..."), 2 XON/XOFF ("X..."), by the first
// letter of the handshake word in either case.
int HandshakeModeOf(const std::string& handshakeWord);
