#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "pc/host_interfaces.h"
#include "pc/io_bus.h"
#include "pc/memory.h"
#include "pc/time_units.h"

namespace pc {

class Cga;
class Pic8259;
class TimerSpeaker;
class DosFileSystem;
class DosMemoryArena;
class TraceLog;

// A far address as the interrupt vector table holds it.
struct FarPointer {
  std::uint16_t offset = 0;
  std::uint16_t segment = 0;
  bool operator==(const FarPointer&) const = default;
};

// Thrown by EndProgram: the program has ended (exit, a closed window, a script
// that ran dry). Only the host's start-up code catches it.
struct ProgramEnded {
  int status;
};

// Answers for the keyboard script: a scripted key waits until the program finds
// the buffer empty. Returns true when it typed a key.
class KeyFeeder {
 public:
  virtual ~KeyFeeder() = default;
  virtual bool TypeNextKey(Cycles now) = 0;
  virtual Cycles NextDue(Cycles now) = 0;
  virtual bool Exhausted() const = 0;
};

// The emulated PC: memory, ports, interrupts, clock, devices, DOS.
// All of it runs on the program's one thread; host threads only queue data
// and call Frontend::Wake.
class Machine {
 public:
  // Drive C: is the host folder rootFolder, reached through `files`; clock,
  // frontend and files must outlive the machine.
  Machine(Clock& clock, Frontend& frontend, HostFileSystem& files, const std::string& rootFolder);
  // The same through the host's own file system: defined by the host layer
  // (src/host), so only programs that link it can make a machine this way.
  Machine(Clock& clock, Frontend& frontend, const std::string& rootFolder);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Memory& memory() { return memory_; }
  IoBus& bus() { return bus_; }
  Cga& cga() { return *cga_; }
  Pic8259& pic() { return *pic_; }
  TimerSpeaker& timerSpeaker() { return *timerSpeaker_; }
  DosFileSystem& dos() { return *dos_; }
  DosMemoryArena& dosMemory() { return *dosMemory_; }
  TraceLog& trace() { return *trace_; }
  Clock& clock() { return clock_; }
  Frontend& frontend() { return frontend_; }
  // Data of the program that lives as long as this run of it, as a DOS
  // program's data segment does: made (value-initialised) on first use and
  // gone with the machine, so that every fresh start finds it new.
  template <class T>
  T& ProgramData() {
    std::shared_ptr<void>& data = programData_[std::type_index(typeid(T))];
    if (!data) data = std::make_shared<T>();
    return *static_cast<T*>(data.get());
  }

  // Brings the devices up to the present: tick counter, input, serial bytes,
  // pending interrupts. Every call of the program into the PC layer begins here.
  void Sync();
  // The program polled and found nothing: let time pass to the next tick or
  // event (sleeping on a real clock, jumping on a virtual one).
  void WaitForEvent() { WaitForEventTicks(1); }
  // The same for a program that needs to look at the tick counter only after
  // `ticks` tick boundaries (a time-out): it sleeps through the ticks before.
  void WaitForEventTicks(std::uint32_t ticks);
  // The same for a program that pauses and looks at nothing but the tick
  // counter until then: event sources that keep their data until served do
  // not wake it (a received line waits in the UART), so a pause of n ticks
  // costs about n wake-ups, not one for every line that arrives meanwhile.
  void PauseTicks(std::uint32_t ticks);
  Cycles Now() { return clock_.Now(); }
  // The BIOS tick counter (time of day).
  std::uint32_t Ticks() const;
  // Clock ticks since the machine started: what traces and scripts count.
  std::uint32_t RunTicks() { return std::uint32_t(CyclesToTicks(clock_.Now())); }

  // Interrupt flag and delivery.
  void DisableInterrupts() { interruptsEnabled_ = false; }
  // Takes a pending interrupt now, as the processor does after each instruction.
  void DeliverPendingInterrupts() { DeliverInterrupts(); }
  void EnableInterrupts();
  bool InterruptsEnabled() const { return interruptsEnabled_; }
  // A native routine that an interrupt vector can point at.
  FarPointer RegisterHandler(std::function<void()> handler);
  FarPointer GetVector(int number) const;
  void SetVector(int number, FarPointer address);

  // Sources of events outside the program.
  void AddEventSource(EventSource* source);
  void RemoveEventSource(EventSource* source);
  void SetKeyFeeder(KeyFeeder* feeder) {
    keyFeeder_ = feeder;
    quietLooksPossible_ = false;
  }
  // Called by the keyboard reader when the program finds the buffer empty:
  // a scripted key may be typed now.
  void KeyboardFoundEmpty();
  bool KeyboardEmpty() const {
    return memory_.Read16(bios::kDataSegment, bios::kKeyboardHead) ==
           memory_.Read16(bios::kDataSegment, bios::kKeyboardTail);
  }
  // Whether nothing can have changed since the last Sync, so that a look
  // into the keyboard buffer need not bring the devices up to the present:
  // on a real clock whose coarse reading has not moved since then (a
  // millisecond or a few; a clock tick is 55), with no scripted keys to
  // type. A search that looks for Escape before each of millions of lines
  // then reads the real clock only once in such a step.
  bool NothingNewSinceSync() {
    if (!quietLooksPossible_) return false;
    if (looksBeforeCoarseReading_ > 0) {
      --looksBeforeCoarseReading_;
      return true;
    }
    return CoarseClockStoodStill();
  }
  // The keyboard buffer's first offset and the offset just past it, as the
  // BIOS data area gives them (the standard place if those words are broken).
  void KeyboardBufferBounds(std::uint16_t& start, std::uint16_t& limit) const;
  // The program waits for a key and found none: like WaitForEvent, but a
  // scripted run whose keys are used up ends here (status kScriptExhaustedStatus).
  void IdleUntilKey();
  static constexpr int kScriptExhaustedStatus = 3;
  // Stores a key word as the keyboard interrupt would; false when the buffer is full.
  bool PushKey(std::uint16_t word);

  // Routines run when the program ends (DOS exit list), last registered first.
  void AtExit(std::function<void()> routine);
  std::size_t ExitRoutineCount() const { return exitRoutines_.size(); }
  void RunExitRoutines();
  // What a closed window does: the program's own exit, set by the program.
  void SetCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }

  // Shows the screen when it has changed (at most about 60 frames a second on a real clock).
  void PresentIfChanged(bool force = false);

 private:
  void DeliverInterrupts();
  void WaitUntilTicks(std::uint32_t ticks, bool tickPause);
  void UpdateTickCounter();
  void PollHostInput();

  Clock& clock_;
  // The quiet looks into the keyboard: NothingNewSinceSync reads the coarse
  // clock only once in so many looks (a few nanoseconds each time, which
  // before every line of a long search would still add up).
  static constexpr int kLooksPerCoarseReading = 16;
  bool CoarseClockStoodStill();
  std::int64_t coarseStampAtSync_ = -1;  // the clock's coarse reading when Sync last began
  bool quietLooksPossible_ = false;      // a real clock with a coarse reading, no scripted keys
  int looksBeforeCoarseReading_ = 0;
  Frontend& frontend_;
  Memory memory_;
  IoBus bus_;
  std::unique_ptr<Cga> cga_;
  std::unique_ptr<Pic8259> pic_;
  std::unique_ptr<TimerSpeaker> timerSpeaker_;
  std::unique_ptr<DosFileSystem> dos_;
  std::unique_ptr<DosMemoryArena> dosMemory_;
  std::unique_ptr<TraceLog> trace_;
  bool interruptsEnabled_ = true;
  bool inInterrupt_ = false;
  bool closing_ = false;
  bool syncing_ = false;
  bool forceInputPoll_ = true;
  Cycles lastInputPoll_ = 0;
  std::uint64_t daysSeen_ = 0;
  bool toneOn_ = false;
  std::uint32_t toneStartTick_ = 0;
  int toneHertz_ = 0;
  std::vector<std::uint8_t> frame_;
  std::vector<std::function<void()>> handlers_;
  std::vector<EventSource*> sources_;
  KeyFeeder* keyFeeder_ = nullptr;
  std::vector<std::function<void()>> exitRoutines_;
  std::function<void()> closeHandler_;
  std::uint64_t tickBase_ = 0;  // tick counter value at emulated time 0
  Cycles lastPresent_ = 0;
  std::vector<std::uint16_t> keyScratch_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> programData_;
};

// The machine the program runs on. Set by the host (or a test) before the
// program starts; the program reaches the PC only through it.
Machine& Current();
void SetCurrent(Machine* machine);

// Ends the program: runs the exit routines and unwinds to the host.
[[noreturn]] void EndProgram(int status);

}  // namespace pc
