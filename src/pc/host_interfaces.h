#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/time_units.h"

namespace pc {

// The passage of emulated time, supplied by the host: real (paced to the host
// clock) or virtual (moved only when the program waits, so runs repeat exactly).
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Cycles Now() = 0;
  virtual bool IsVirtual() const = 0;
  // Virtual clocks jump to `when`; real clocks ignore it (the frontend sleeps instead).
  virtual void AdvanceTo(Cycles when) = 0;
  // The local time of day at emulated time 0, in seconds since midnight: the
  // BIOS tick counter, and with it the time of day the program reads, counts
  // on from here.
  virtual double TimeOfDayAtStart() const = 0;
};

// The time of day that a virtual clock starts at unless told otherwise,
// 12:00:00, so that scripted runs repeat.
inline constexpr double kVirtualTimeOfDayAtStart = 12 * 3600;

// What the host shows and hears, and the input it collects.
class Frontend {
 public:
  virtual ~Frontend() = default;
  // A new 640x200 frame, one byte a pixel (0 dark, 1 lit).
  virtual void Present(const std::vector<std::uint8_t>& pixels) = 0;
  // The speaker: a square wave of `hertz` while `on`.
  virtual void Speaker(bool on, double hertz) = 0;
  // Hands over keys typed since the last call (BIOS key words: scan code high,
  // character low) and whether the user asked to close the program.
  virtual void PollInput(std::vector<std::uint16_t>& keys, bool& closeRequested) = 0;
  // Sleeps until input arrives, Wake() is called, or `milliseconds` pass.
  virtual void WaitForInput(int milliseconds) = 0;
  // May be called from any thread, to end a WaitForInput early.
  virtual void Wake() = 0;
};

// Something outside the program that changes the machine at times of its own:
// a key script, a serial back end. The machine asks it when it next has work.
class EventSource {
 public:
  virtual ~EventSource() = default;
  // Earliest time at which Pump would change something, or UINT64_MAX for "unknown".
  virtual Cycles NextDue(Cycles now) = 0;
  // Earliest time at which a waiting program must look again. What changes
  // before it may wait until the program next looks (every call into the
  // machine pumps what is due); by default every change wakes it.
  virtual Cycles NextWake(Cycles now) { return NextDue(now); }
  virtual void Pump(Cycles now) = 0;
};

}  // namespace pc
