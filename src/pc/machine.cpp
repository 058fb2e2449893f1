#include "pc/machine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "pc/devices/cga.h"
#include "pc/dos/dos_files.h"
#include "pc/dos/dos_memory.h"
#include "pc/devices/pic8259.h"
#include "pc/devices/timer_speaker.h"
#include "pc/trace_log.h"

namespace pc {

namespace {

Machine* current = nullptr;

constexpr std::uint16_t kHandlerSegment = 0xF000;  // native routines live in the ROM area
constexpr std::uint16_t kHandlerOffsetBase = 0x1000;
constexpr int kVectorCount = 256;
// A real clock shows a changed screen at most this often.
constexpr Cycles kPresentInterval = kTimerInputHz / 60;
// A real clock asks the host for input at most this often while the program runs.
constexpr Cycles kInputPollInterval = kTimerInputHz / 500;
// On a virtual clock an empty look into the keyboard buffer costs this much
// time, about what the shortest loop of a PC would take, so that a program
// that polls without ever waiting still lets scripted time move on.
constexpr Cycles kVirtualPollCost = kCyclesPerTick / 64;
// A device whose line stays high without being served must not lock up the
// machine: deliver at most this many interrupts per call.
constexpr int kMaxDeliveriesPerSync = 64;

// The tick counter's value at emulated time 0: the first tick at or after the
// clock's time of day then, so that a whole second reads back as itself.
std::uint64_t TimeOfDayTicks(const Clock& clock) {
  double seconds = clock.TimeOfDayAtStart();
  if (!(seconds >= 0)) seconds = 0;
  return std::uint64_t(std::ceil(seconds * kTimerInputHz / kCyclesPerTick)) % bios::kTicksPerDay;
}

}  // namespace

Machine& Current() { return *current; }
void SetCurrent(Machine* machine) { current = machine; }

void EndProgram(int status) {
  if (current) current->RunExitRoutines();
  throw ProgramEnded{status};
}

Machine::Machine(Clock& clock, Frontend& frontend, HostFileSystem& files, const std::string& rootFolder)
    : clock_(clock),
      frontend_(frontend),
      cga_(std::make_unique<Cga>(memory_)),
      pic_(std::make_unique<Pic8259>()),
      timerSpeaker_(std::make_unique<TimerSpeaker>()),
      dos_(std::make_unique<DosFileSystem>(files, rootFolder)),
      dosMemory_(std::make_unique<DosMemoryArena>()),
      trace_(std::make_unique<TraceLog>()) {
  bus_.Map(Pic8259::kCommandPort, Pic8259::kMaskPort, pic_.get());
  bus_.Map(TimerSpeaker::kFirstPort, TimerSpeaker::kControlPort, timerSpeaker_.get());
  bus_.Map(TimerSpeaker::kSystemControlPort, TimerSpeaker::kSystemControlPort, timerSpeaker_.get());

  // Every vector starts out at a routine that only returns; the hardware
  // interrupts' default routine also acknowledges the controller, as the BIOS does.
  FarPointer plainReturn = RegisterHandler([] {});
  FarPointer acknowledge = RegisterHandler([this] { bus_.Out(Pic8259::kCommandPort, Pic8259::kEndOfInterrupt); });
  for (int vector = 0; vector < kVectorCount; ++vector) {
    bool hardware = vector >= Pic8259::kVectorBase && vector < Pic8259::kVectorBase + 8;
    SetVector(vector, hardware ? acknowledge : plainReturn);
  }

  using namespace bios;
  memory_.Write16(kDataSegment, kKeyboardHead, kKeyboardBuffer);
  memory_.Write16(kDataSegment, kKeyboardTail, kKeyboardBuffer);
  memory_.Write16(kDataSegment, kKeyboardBufferStart, kKeyboardBuffer);
  memory_.Write16(kDataSegment, kKeyboardBufferLimit, kKeyboardBufferEnd);
  tickBase_ = TimeOfDayTicks(clock_);
  UpdateTickCounter();

  timerSpeaker_->SetListener([this](bool on, double hertz, std::uint16_t divisor) {
    frontend_.Speaker(on, hertz);
    std::uint32_t tick = RunTicks();
    if (toneOn_) {
      trace_->Tone(toneStartTick_, toneHertz_, tick - toneStartTick_);
    }
    toneOn_ = on;
    toneStartTick_ = tick;
    toneHertz_ = int(std::lround(hertz));
    (void)divisor;
  });
}

Machine::~Machine() {
  if (current == this) current = nullptr;
}

std::uint32_t Machine::Ticks() const {
  return memory_.Read32(bios::kDataSegment, bios::kTickCounter);
}

void Machine::UpdateTickCounter() {
  std::uint64_t ticks = tickBase_ + CyclesToTicks(clock_.Now());
  std::uint64_t days = ticks / bios::kTicksPerDay;
  if (days != daysSeen_) {
    memory_.Write8(bios::kDataSegment, bios::kMidnightFlag, 1);
    daysSeen_ = days;
  }
  memory_.Write32(bios::kDataSegment, bios::kTickCounter, std::uint32_t(ticks % bios::kTicksPerDay));
}

void Machine::Sync() {
  if (syncing_) return;
  syncing_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{syncing_};

  coarseStampAtSync_ = clock_.CoarseStamp();
  quietLooksPossible_ = !clock_.IsVirtual() && keyFeeder_ == nullptr && coarseStampAtSync_ >= 0;
  looksBeforeCoarseReading_ = kLooksPerCoarseReading;
  Cycles now = clock_.Now();
  UpdateTickCounter();
  // On a virtual clock nothing can have arrived while the time stood still.
  bool due = clock_.IsVirtual() ? now != lastInputPoll_ : now - lastInputPoll_ >= kInputPollInterval;
  if (due || forceInputPoll_) {
    lastInputPoll_ = now;
    forceInputPoll_ = false;
    PollHostInput();
  }
  for (EventSource* source : sources_) {
    if (source->NextDue(now) <= now) source->Pump(now);
  }
  DeliverInterrupts();
  PresentIfChanged();
}

void Machine::PollHostInput() {
  keyScratch_.clear();
  bool closeRequested = false;
  frontend_.PollInput(keyScratch_, closeRequested);
  for (std::uint16_t word : keyScratch_) PushKey(word);
  if (closeRequested && !closing_) {
    closing_ = true;
    syncing_ = false;
    if (closeHandler_) closeHandler_();
    EndProgram(0);
  }
}

void Machine::WaitForEventTicks(std::uint32_t ticks) { WaitUntilTicks(ticks, false); }

void Machine::PauseTicks(std::uint32_t ticks) { WaitUntilTicks(ticks, true); }

void Machine::WaitUntilTicks(std::uint32_t ticks, bool tickPause) {
  Sync();
  Cycles now = clock_.Now();
  Cycles deadline = TicksToCycles(CyclesToTicks(now) + std::max<std::uint32_t>(ticks, 1));
  for (EventSource* source : sources_) {
    if (tickPause && !source->WakesTickPauses()) continue;
    deadline = std::min(deadline, std::max(now, source->NextWake(now)));
  }
  if (keyFeeder_ && KeyboardEmpty()) deadline = std::min(deadline, std::max(now, keyFeeder_->NextDue(now)));
  if (deadline <= now) deadline = now + 1;
  if (clock_.IsVirtual()) {
    clock_.AdvanceTo(deadline);
  } else {
    PresentIfChanged(true);
    double milliseconds = double(deadline - now) * 1000.0 / kTimerInputHz;
    frontend_.WaitForInput(std::max(1, int(std::ceil(milliseconds))));
    forceInputPoll_ = true;
  }
  Sync();
}

void Machine::IdleUntilKey() {
  if (keyFeeder_ && keyFeeder_->Exhausted() && KeyboardEmpty()) {
    // A scripted run whose keys are used up would wait for ever.
    EndProgram(kScriptExhaustedStatus);
  }
  WaitForEvent();
}


bool Machine::CoarseClockStoodStill() {
  if (forceInputPoll_ || clock_.CoarseStamp() != coarseStampAtSync_) return false;
  looksBeforeCoarseReading_ = kLooksPerCoarseReading;
  return true;
}

void Machine::KeyboardFoundEmpty() {
  if (clock_.IsVirtual()) clock_.AdvanceTo(clock_.Now() + kVirtualPollCost);
  Sync();
  if (keyFeeder_ && KeyboardEmpty()) keyFeeder_->TypeNextKey(clock_.Now());
}

void Machine::KeyboardBufferBounds(std::uint16_t& start, std::uint16_t& limit) const {
  using namespace bios;
  start = memory_.Read16(kDataSegment, kKeyboardBufferStart);
  limit = memory_.Read16(kDataSegment, kKeyboardBufferLimit);
  if (start < kKeyboardBuffer || limit > kKeyboardBufferEnd || start >= limit || (limit - start) % 2) {
    start = kKeyboardBuffer;
    limit = kKeyboardBufferEnd;
  }
}

bool Machine::PushKey(std::uint16_t word) {
  using namespace bios;
  std::uint16_t start = 0;
  std::uint16_t limit = 0;
  KeyboardBufferBounds(start, limit);
  std::uint16_t head = memory_.Read16(kDataSegment, kKeyboardHead);
  std::uint16_t tail = memory_.Read16(kDataSegment, kKeyboardTail);
  std::uint16_t next = std::uint16_t(tail + 2);
  if (next >= limit) next = start;
  if (next == head) return false;  // full: the BIOS beeps and drops the key
  memory_.Write16(kDataSegment, tail, word);
  memory_.Write16(kDataSegment, kKeyboardTail, next);
  return true;
}

void Machine::EnableInterrupts() {
  interruptsEnabled_ = true;
  Sync();
  DeliverInterrupts();
}

void Machine::DeliverInterrupts() {
  if (!interruptsEnabled_ || inInterrupt_) return;
  for (int delivered = 0; delivered < kMaxDeliveriesPerSync; ++delivered) {
    int irq = pic_->NextInterrupt();
    if (irq < 0) return;
    pic_->Acknowledge(irq);
    FarPointer address = GetVector(Pic8259::kVectorBase + irq);
    inInterrupt_ = true;
    interruptsEnabled_ = false;
    int index = int(address.offset) - kHandlerOffsetBase;
    if (address.segment == kHandlerSegment && index >= 0 && index < int(handlers_.size())) {
      handlers_[std::size_t(index)]();
    } else {
      // A vector into memory we cannot run: acknowledge so the line is not stuck.
      bus_.Out(Pic8259::kCommandPort, Pic8259::kEndOfInterrupt);
    }
    interruptsEnabled_ = true;
    inInterrupt_ = false;
  }
}

FarPointer Machine::RegisterHandler(std::function<void()> handler) {
  handlers_.push_back(std::move(handler));
  return FarPointer{std::uint16_t(kHandlerOffsetBase + handlers_.size() - 1), kHandlerSegment};
}

FarPointer Machine::GetVector(int number) const {
  std::uint16_t at = std::uint16_t((number & 0xFF) * 4);
  return FarPointer{memory_.Read16(0, at), memory_.Read16(0, std::uint16_t(at + 2))};
}

void Machine::SetVector(int number, FarPointer address) {
  std::uint16_t at = std::uint16_t((number & 0xFF) * 4);
  memory_.Write16(0, at, address.offset);
  memory_.Write16(0, std::uint16_t(at + 2), address.segment);
}

void Machine::AddEventSource(EventSource* source) { sources_.push_back(source); }

void Machine::RemoveEventSource(EventSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void Machine::AtExit(std::function<void()> routine) { exitRoutines_.push_back(std::move(routine)); }

void Machine::RunExitRoutines() {
  // Each routine runs once, even if one of them ends the program again.
  while (!exitRoutines_.empty()) {
    auto routine = std::move(exitRoutines_.back());
    exitRoutines_.pop_back();
    routine();
  }
  if (toneOn_) {
    trace_->Tone(toneStartTick_, toneHertz_, RunTicks() - toneStartTick_);
    toneOn_ = false;
  }
  frontend_.Speaker(false, 0);
  PresentIfChanged(true);
}

void Machine::PresentIfChanged(bool force) {
  // Rendering and copying a frame that nobody sees was most of the work of a
  // headless display: the change flag stays set for whoever looks later.
  if (!frontend_.WantsFrames()) return;
  Cycles now = clock_.Now();
  if (!force && !clock_.IsVirtual() && now - lastPresent_ < kPresentInterval) return;
  if (!cga_->TakeChanged()) return;
  lastPresent_ = now;
  cga_->Render(frame_);
  frontend_.Present(frame_);
}

}  // namespace pc
