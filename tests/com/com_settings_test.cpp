#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "com/com_settings.h"
#include "util/text_routines.h"

namespace {

struct NumberCase {
  const char* text;
  std::int32_t value;
};

TEST(StrToLong, ReadsDecimalAndHexadecimalAsTheDriverDoes) {
  const NumberCase cases[] = {
      {"4800", 4800},
      {"  4800", 4800},         // leading blanks are skipped
      {"\t4800", 0},            // only blanks count as blanks
      {"-2048", -2048},
      {"4096,", 4096},          // digits end at the first other character
      {"12ab", 12},
      {"&H1000", 4096},
      {"&h7fff", 32767},        // letters in either case
      {"&HFF", 255},
      {"&H", 0},                // nothing after the marker
      {"&", 0},
      {"&Hg", 16},              // every character from "0" up is a hexadecimal digit
      {"&H1 ", 1},              // a blank is below "0" and ends the number
      {"-&H10", 0},             // the minus sign is only read before decimal digits
      {"", 0},
      {"   ", 0},
      {"-", 0},
      {"2147483647", 2147483647},
      {"2147483648", -2147483647 - 1},  // wraps in 32 bits
      {"4294967296", 0},
      {"-2147483648", -2147483647 - 1},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(StrToLong(c.text), c.value) << '"' << c.text << '"';
}

struct SettingsCase {
  const char* settings;
  int error;
  int portNumber;
  std::int32_t baud;
  char parity;
  int dataBits;
  int stopBits;
  const char* handshakeWord;
  bool bufferSizeGiven;
  std::int32_t bufferSize;
};

TEST(ParseComSettings, TakesTheFieldsApart) {
  const SettingsCase cases[] = {
      // "4096" has no "RB" in front: a handshake word, replaced by "NON".
      {"COM1:4800,N,8,1,4096,NON", 0, 1, 4800, 'N', 8, 1, "NON", false, 0},
      {"COM2:9600,e,7,2,RB2048,XON", 0, 2, 9600, 'E', 7, 2, "XON", true, 2048},
      {"COM1:4800,n,8,1", 0, 1, 4800, 'N', 8, 1, "", false, 0},
      {"COM1:4800,N,8,1,rb512,Rb1024", 0, 1, 4800, 'N', 8, 1, "", true, 1024},  // the last size counts
      {"COM1:4800,N,8,1,RBx", 0, 1, 4800, 'N', 8, 1, "", true, 0},
      {"COM1:4800,N,8,1,,XON", 0, 1, 4800, 'N', 8, 1, "", false, 0},  // the parse ends at an empty field
      {"COM1: 4800, N, 8, 1, CTS", 0, 1, 4800, 'N', 8, 1, "CTS", false, 0},
      {"COM1:4800,~,8,1", 0, 1, 4800, '^', 8, 1, "", false, 0},  // anything above "Z" loses 0x20
      {"X9:1,N,81,12", 0, 9, 1, 'N', 8, 1, "", false, 0},  // only first and last characters are looked at
      {"COM1:&H12C0,N,8,1", 0, 1, 4800, 'N', 8, 1, "", false, 0},
      {"COM5:4800,N,8,1", 0, 5, 4800, 'N', 8, 1, "", false, 0},  // the number is checked by the open
      {"COM1", 5, 1, 0, 0, 0, 0, "", false, 0},               // no baud
      {":4800,N,8,1", 5, 0, 0, 0, 0, 0, "", false, 0},        // no port name
      {"", 5, 0, 0, 0, 0, 0, "", false, 0},
      {"COM1:,N,8,1", 5, 1, 0, 0, 0, 0, "", false, 0},
      {"COM1:4800,,8,1", 5, 1, 4800, 0, 0, 0, "", false, 0},
      {"COM1:4800,N,,1", 5, 1, 4800, 'N', 0, 0, "", false, 0},
      {"COM1:4800,N,8", 5, 1, 4800, 'N', 8, 0, "", false, 0},
      {"COM1:4800,N,8,1,RB", 5, 1, 4800, 'N', 8, 1, "", false, 0},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.settings);
    ComSettings parsed;
    ASSERT_EQ(ParseComSettings(c.settings, parsed), c.error);
    EXPECT_EQ(parsed.portNumber, c.portNumber);
    EXPECT_EQ(parsed.baud, c.baud);
    EXPECT_EQ(parsed.parity, std::uint8_t(c.parity));
    EXPECT_EQ(parsed.dataBits, c.dataBits);
    EXPECT_EQ(parsed.stopBits, c.stopBits);
    if (c.error == 0) {
      EXPECT_EQ(parsed.handshakeWord, c.handshakeWord);
      EXPECT_EQ(parsed.bufferSizeGiven, c.bufferSizeGiven);
      EXPECT_EQ(parsed.bufferSize, c.bufferSize);
    }
  }
}

TEST(ParseComSettings, PutsTheTokenizerBackForTheSentenceParser) {
  for (const char* settings : {"COM1:4800,N,8,1,4096,NON", "COM1"}) {
    SetFieldDelimiter('*');
    ComSettings parsed;
    ParseComSettings(settings, parsed);
    EXPECT_EQ(FieldDelimiter(), '*') << settings;
    // The scan starts afresh: the next user's first field is the whole text up to its delimiter.
    EXPECT_EQ(NextField("AB*CD"), "AB") << settings;
  }
  SetFieldDelimiter(',');
}

TEST(HandshakeModeOf, GoesByTheFirstLetter) {
  EXPECT_EQ(HandshakeModeOf(""), 0);
  EXPECT_EQ(HandshakeModeOf("NON"), 0);
  EXPECT_EQ(HandshakeModeOf("4096"), 0);
  EXPECT_EQ(HandshakeModeOf("CTS"), 1);
  EXPECT_EQ(HandshakeModeOf("rts"), 1);
  EXPECT_EQ(HandshakeModeOf("XON"), 2);
  EXPECT_EQ(HandshakeModeOf("xoff"), 2);
}

}  // namespace
