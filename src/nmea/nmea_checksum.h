#pragma once
#include <cstddef>
#include <string>

// The checksum of an NMEA 0183 sentence: the exclusive-or of the character
// codes between the "$" (or "!") and the "*", sent behind the "*" as two
// hexadecimal digits. The program's parser, the host's receivers and the
// tools all compute it here.
namespace nmea {

// Exclusive-or of the bytes from first up to, not including, last (8 bits).
unsigned ChecksumOf(const char* first, const char* last);

// Exclusive-or of the bytes of text after its first character and before
// position end (0-based), as far as text reaches: the checksum of a sentence
// whose "*" stands at end.
unsigned SentenceChecksum(const std::string& text, std::size_t end);

// The two upper-case digits a sentence carries for a checksum.
void WriteChecksumDigits(unsigned checksum, char digits[2]);

// The value of two hexadecimal digits of either case; false for anything else.
bool ReadChecksumDigits(const char* digits, unsigned& checksum);

// The sentence with "*" and its checksum appended ("$GPRMC,..." without "*").
std::string WithChecksum(const std::string& sentence);

}  // namespace nmea
