#pragma once
#include <cstdint>

// Port I/O and the interrupt flag, as the program's in/out, cli and sti.
// Each access first brings the machine up to date, so a device interrupt can
// be taken between any two of them.
namespace pc {

std::uint8_t In(std::uint16_t port);
void Out(std::uint16_t port, std::uint8_t value);
void DisableInterrupts();
void EnableInterrupts();

}  // namespace pc
