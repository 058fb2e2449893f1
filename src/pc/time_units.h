#pragma once
#include <cstdint>

namespace pc {

// Emulated time is counted in cycles of the timer's input clock, so that
// clock ticks, tones and serial bit times are all exact multiples of it.
using Cycles = std::uint64_t;

inline constexpr std::uint32_t kTimerInputHz = 1193182;
// The BIOS tick counter advances once per full count of timer channel 0.
inline constexpr Cycles kCyclesPerTick = 65536;

inline constexpr Cycles TicksToCycles(std::uint64_t ticks) { return ticks * kCyclesPerTick; }
inline constexpr std::uint64_t CyclesToTicks(Cycles cycles) { return cycles / kCyclesPerTick; }

}  // namespace pc
