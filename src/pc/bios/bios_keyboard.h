#pragma once
#include <cstdint>
#include <string>

#include "pc/machine.h"

// The BIOS keyboard service over the buffer in the BIOS data area.
namespace pc {

// Takes the next key word (scan code high, character low) without waiting;
// false when the buffer is empty. Each key taken is traced.
bool BiosReadKey(std::uint16_t& word);
// Whether BiosReadKey may find a key: false when the buffer is empty and
// nothing can have arrived since the machine last looked at the host. The
// first step of every look at the keyboard, and all of most of them.
bool KeyMayBeWaiting();
// The same for a machine the caller holds: inline, for a look before each
// of millions of lines.
inline bool KeyMayBeWaiting(Machine& machine) { return !(machine.KeyboardEmpty() && machine.NothingNewSinceSync()); }
// The key text of a key word: the character, or NUL and the scan code for an
// extended key (cursor keys, function keys).
std::string KeyTextOf(std::uint16_t word);
// Waits (handing the time to the host) until a key is there and takes it.
std::uint16_t BiosWaitKey();

}  // namespace pc
