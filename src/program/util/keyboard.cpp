/*
 * Reads keys through the BIOS and places synthetic ones straight into its keyboard buffer, where
 * ReadKey then finds them.
 */
#include <cstdint>

#include "pc/bios/bios_keyboard.h"
#include "pc/machine.h"
#include "pc/ports.h"
#include "util/keyboard_timer.h"

std::string ReadKey() {
  std::uint16_t word = 0;
  if (!pc::BiosReadKey(word)) return std::string();
  return pc::KeyTextOf(word);
}

std::string WaitForKey() {
  for (;;) {
    std::string key = ReadKey();
    if (!key.empty()) return key;
    pc::Current().IdleUntilKey();
  }
}

void StuffKeys(const std::string& keys) {
  using namespace pc::bios;
  if (keys.empty()) return;
  pc::Memory& memory = pc::Current().memory();
  // The buffer holds 15 keys (one word always stays free so that head == tail
  // means empty); anything beyond would overrun the BIOS data that follows.
  constexpr std::uint16_t kLastKeySlot = kKeyboardBufferEnd - 4;
  // An interrupt between these writes could store a key of its own or see head and tail out of
  // step.
  pc::DisableInterrupts();
  // Counts one word per character; each NUL pair below takes one back. An extended key plus Enter
  // is three characters: 6 bytes, less 2, leaves two words.
  std::uint16_t tail = std::uint16_t(kKeyboardBuffer + 2 * keys.size());
  std::uint16_t slot = kKeyboardBuffer;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::uint16_t word = static_cast<unsigned char>(keys[i]);
    if (keys[i] == '\0' && i + 1 < keys.size()) {
      word = std::uint16_t(static_cast<unsigned char>(keys[i + 1]) << 8);
      ++i;
      tail = std::uint16_t(tail - 2);
    }
    if (slot > kLastKeySlot) break;
    memory.Write16(kDataSegment, slot, word);
    slot = std::uint16_t(slot + 2);
  }
  // After a cut, tail still counts the dropped keys, so it is brought back to the last word
  // written.
  if (tail > slot) tail = slot;
  memory.Write16(kDataSegment, kKeyboardHead, kKeyboardBuffer);
  memory.Write16(kDataSegment, kKeyboardTail, tail);
  pc::EnableInterrupts();
}
