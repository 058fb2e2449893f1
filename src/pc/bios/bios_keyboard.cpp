#include "pc/bios/bios_keyboard.h"

#include "pc/machine.h"
#include "pc/trace_log.h"

namespace pc {

bool KeyMayBeWaiting() {
  // An empty buffer stays empty until the host's input is looked at, which
  // Sync does no more often than every couple of milliseconds anyway.
  return KeyMayBeWaiting(Current());
}

bool BiosReadKey(std::uint16_t& word) {
  using namespace bios;
  if (!KeyMayBeWaiting()) return false;
  Machine& machine = Current();
  machine.Sync();
  if (machine.KeyboardEmpty()) {
    machine.KeyboardFoundEmpty();
    if (machine.KeyboardEmpty()) return false;
  }
  Memory& memory = machine.memory();
  std::uint16_t start = 0;
  std::uint16_t limit = 0;
  machine.KeyboardBufferBounds(start, limit);
  std::uint16_t head = memory.Read16(kDataSegment, kKeyboardHead);
  if (head < start || head >= limit) head = start;  // a buffer pointer the program broke
  word = memory.Read16(kDataSegment, head);
  head = std::uint16_t(head + 2);
  if (head >= limit) head = start;
  memory.Write16(kDataSegment, kKeyboardHead, head);
  machine.trace().Key(machine.RunTicks(), KeyTextOf(word));
  return true;
}

std::string KeyTextOf(std::uint16_t word) {
  auto character = char(word & 0xFF);
  // Extended keys carry character 0 (or 0xE0 for the grey cursor block of an
  // enhanced keyboard); the program sees both as NUL and the scan code.
  if (character == 0 || static_cast<unsigned char>(character) == 0xE0) {
    if ((word >> 8) != 0) return std::string{'\0', char(word >> 8)};
  }
  return std::string(1, character);
}

std::uint16_t BiosWaitKey() {
  std::uint16_t word = 0;
  while (!BiosReadKey(word)) Current().IdleUntilKey();
  return word;
}

}  // namespace pc
