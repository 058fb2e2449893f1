#pragma once
// The BIOS key words of a PC keyboard with the US layout: scan code in the high
// byte, character in the low byte. The one table for every place that makes or
// reads a key word: the window's key mapping, key scripts, the text viewer and
// the tests, so that a key reaches the program as the same word whichever way
// it was typed.
#include <cstdint>

namespace pc {

constexpr std::uint16_t KeyWord(int scanCode, int character) {
  return static_cast<std::uint16_t>(((scanCode & 0xFF) << 8) | (character & 0xFF));
}
constexpr int ScanCodeOf(std::uint16_t word) { return word >> 8; }
constexpr int CharacterOf(std::uint16_t word) { return word & 0xFF; }

// Scan codes of the keys that are not looked up by character.
namespace scan {
inline constexpr int kEscape = 0x01;
inline constexpr int kBackspace = 0x0E;
inline constexpr int kTab = 0x0F;
inline constexpr int kEnter = 0x1C;
inline constexpr int kF1 = 0x3B;       // F1 to F10 follow one by one
inline constexpr int kShiftF1 = 0x54;  // the same ten keys with Shift,
inline constexpr int kCtrlF1 = 0x5E;   // with Ctrl
inline constexpr int kAltF1 = 0x68;    // and with Alt
// The cursor block shares its scan codes with the keypad keys that carry the
// same arrows (keypad 7 is Home, 8 is up ...).
inline constexpr int kHome = 0x47;
inline constexpr int kUp = 0x48;
inline constexpr int kPageUp = 0x49;
inline constexpr int kLeft = 0x4B;
inline constexpr int kRight = 0x4D;
inline constexpr int kEnd = 0x4F;
inline constexpr int kDown = 0x50;
inline constexpr int kPageDown = 0x51;
inline constexpr int kInsert = 0x52;
inline constexpr int kDelete = 0x53;
// Keypad keys without a cursor meaning.
inline constexpr int kKeypadMultiply = 0x37;
inline constexpr int kKeypadMinus = 0x4A;
inline constexpr int kKeypad5 = 0x4C;
inline constexpr int kKeypadPlus = 0x4E;
inline constexpr int kKeypadDivide = 0x35;  // the same code as "/" on the main block
}  // namespace scan

// Key words of the keys that type a control character or none.
inline constexpr std::uint16_t kKeyEnter = KeyWord(scan::kEnter, 13);
inline constexpr std::uint16_t kKeyEscape = KeyWord(scan::kEscape, 27);
inline constexpr std::uint16_t kKeyBackspace = KeyWord(scan::kBackspace, 8);
inline constexpr std::uint16_t kKeyTab = KeyWord(scan::kTab, 9);
inline constexpr std::uint16_t kKeyShiftTab = KeyWord(scan::kTab, 0);
inline constexpr std::uint16_t kKeyUp = KeyWord(scan::kUp, 0);
inline constexpr std::uint16_t kKeyDown = KeyWord(scan::kDown, 0);
inline constexpr std::uint16_t kKeyLeft = KeyWord(scan::kLeft, 0);
inline constexpr std::uint16_t kKeyRight = KeyWord(scan::kRight, 0);
inline constexpr std::uint16_t kKeyHome = KeyWord(scan::kHome, 0);
inline constexpr std::uint16_t kKeyEnd = KeyWord(scan::kEnd, 0);
inline constexpr std::uint16_t kKeyPageUp = KeyWord(scan::kPageUp, 0);
inline constexpr std::uint16_t kKeyPageDown = KeyWord(scan::kPageDown, 0);

// Scan codes of the US layout for the printable characters 0x20 to 0x7E: the
// key that types each one, with or without Shift.
inline constexpr std::uint8_t kUsScanCode[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

// The key word the keyboard gives for a character typed on the main block:
// Enter, Escape, Backspace and Tab for their control characters, Ctrl with the
// letter for the other control characters 1 to 26, the US key for a printable
// character. Characters of other languages (0x80 and up) and NUL have no key of
// their own: their scan code is 0.
constexpr std::uint16_t KeyWordForCharacter(unsigned char character) {
  switch (character) {
    case 13: return kKeyEnter;
    case 27: return kKeyEscape;
    case 8: return kKeyBackspace;
    case 9: return kKeyTab;
    default: break;
  }
  if (character >= 1 && character <= 26) return KeyWord(kUsScanCode['a' + character - 1 - 0x20], character);
  if (character >= 0x20 && character < 0x7F) return KeyWord(kUsScanCode[character - 0x20], character);
  return KeyWord(0, character);
}

// The key word of an extended key (no character) given by its scan code.
constexpr std::uint16_t ExtendedKeyWord(int scanCode) { return KeyWord(scanCode, 0); }

}  // namespace pc
