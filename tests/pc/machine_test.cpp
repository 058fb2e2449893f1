/*
 * Runs the simulated PC against a test front end and a clock that the tests move by hand.
 * Interrupts go from a raised line through the controller's mask and the processor's flag to a
 * registered handler; Sync, or a port write that removes the obstacle, delivers them. The rest
 * covers ticks and waiting, the key buffer, the ways a program ends, and the speaker. Port
 * functions take no machine, so a TestMachine must be alive when they are called.
 */
#include <gtest/gtest.h>

#include "pc/devices/pic8259.h"
#include "pc/devices/timer_speaker.h"
#include "pc/machine.h"
#include "pc/devices/pic8259.h"
#include "pc/ports.h"
#include "support/test_machine.h"

namespace {

using pc::Pic8259;
using pc::TimerSpeaker;
using testing_support::TestMachine;

// The controller gives IRQ n the vector kVectorBase + n.
constexpr std::uint16_t kIrq4Vector = Pic8259::kVectorBase + 4;
constexpr std::uint16_t kIrq3Vector = Pic8259::kVectorBase + 3;

// A device on IRQ 4 whose line the test raises; its handler counts and
// clears the request, then acknowledges the controller.
struct InterruptCounter {
  explicit InterruptCounter(TestMachine& pc) : pc(pc) {
    pc::FarPointer entry = pc.machine->RegisterHandler([this] {
      ++taken;
      // The line has to drop before the acknowledgement, or the controller would find the request
      // still there and interrupt again. The this-> is needed because the constructor's parameter
      // hides the member of the same name.
      this->pc.machine->pic().SetLine(4, false);
      pc::Out(Pic8259::kCommandPort, Pic8259::kEndOfInterrupt);
    });
    pc.machine->SetVector(kIrq4Vector, entry);
  }
  TestMachine& pc;
  int taken = 0;
};

TEST(Machine, InterruptWaitsForTheMaskAndTheFlag) {
  TestMachine pc;
  InterruptCounter device(pc);
  pc.machine->pic().SetLine(4, true);
  pc.machine->Sync();
  EXPECT_EQ(device.taken, 0) << "IRQ 4 starts masked";
  // Only bit 4 is cleared and the other lines keep their mask. The waiting request is delivered by
  // the port write itself, without another Sync.
  pc::Out(Pic8259::kMaskPort, std::uint8_t(pc::In(Pic8259::kMaskPort) & ~(1u << 4)));
  EXPECT_EQ(device.taken, 1);

  pc.machine->pic().SetLine(4, true);
  pc::DisableInterrupts();
  pc.machine->Sync();
  EXPECT_EQ(device.taken, 1) << "nothing is delivered while interrupts are disabled";
  pc::EnableInterrupts();
  EXPECT_EQ(device.taken, 2);
}

TEST(Machine, InterruptInServiceBlocksUntilEndOfInterrupt) {
  TestMachine pc;
  int taken = 0;
  pc::FarPointer entry = pc.machine->RegisterHandler([&] { ++taken; });  // never acknowledges
  pc.machine->SetVector(kIrq4Vector, entry);
  pc::Out(Pic8259::kMaskPort, 0x00);
  pc.machine->pic().SetLine(4, true);
  pc.machine->Sync();
  pc.machine->Sync();
  EXPECT_EQ(taken, 1);
  pc::Out(Pic8259::kCommandPort, Pic8259::kEndOfInterrupt);
  // The handler also leaves the line raised, so the end of interrupt at once lets the same request
  // in a second time.
  EXPECT_EQ(taken, 2);
}

TEST(Machine, VectorsReadBackAsWritten) {
  TestMachine pc;
  pc::FarPointer saved = pc.machine->GetVector(kIrq3Vector);
  pc.machine->SetVector(kIrq3Vector, pc::FarPointer{0x1234, 0x5678});
  // A real-mode vector takes four bytes, offset word first and segment word after it. IRQ 3 is
  // vector 11, so its entry starts at 11 * 4 = 0x2C.
  EXPECT_EQ(pc.machine->memory().Read16(0, 0x2C), 0x1234);
  EXPECT_EQ(pc.machine->memory().Read16(0, 0x2E), 0x5678);
  pc.machine->SetVector(kIrq3Vector, saved);
  EXPECT_EQ(pc.machine->GetVector(kIrq3Vector), saved);
}

TEST(Machine, TickCounterFollowsTheClock) {
  TestMachine pc;
  std::uint32_t start = pc.Ticks();
  // The clock stands still until it is moved, so one Sync has to catch up on all ten ticks.
  pc.clock.now += 10 * pc::kCyclesPerTick;
  pc.machine->Sync();
  EXPECT_EQ(pc.Ticks() - start, 10u);
  pc.machine->WaitForEvent();
  EXPECT_EQ(pc.Ticks() - start, 11u) << "an idle wait ends at the next tick";
}

// Something that has news every quarter tick (a line end reaching a UART).
class QuarterTickNews : public pc::EventSource {
 public:
  explicit QuarterTickNews(bool keepsItsData) : keepsItsData_(keepsItsData) {}
  pc::Cycles NextDue(pc::Cycles now) override { return NextWake(now); }
  pc::Cycles NextWake(pc::Cycles now) override {
    const pc::Cycles every = pc::kCyclesPerTick / 4;
    // Gives the next multiple strictly after now, even when now is a multiple itself. A time equal
    // to now would let a wait end without moving on.
    return (now / every + 1) * every;
  }
  bool WakesTickPauses() const override { return !keepsItsData_; }
  void Pump(pc::Cycles) override {}

 private:
  bool keepsItsData_;
};

// A pause for the clock alone sleeps through the news of a source that keeps
// its data until served (the lines of a UART wait there): one wake-up for
// eight ticks instead of one for every line. A wait for data, or a source
// that cannot wait, still wakes for each piece of news.
TEST(Machine, APauseForTheClockSleepsThroughDataThatWaits) {
  struct Case {
    bool pause;
    bool keepsItsData;
    int wakeUps;
  } cases[] = {{true, true, 1}, {true, false, 32}, {false, true, 32}};
  // Eight ticks with four pieces of news each make 32 wake-ups. Only a pause with a source that
  // keeps its data sleeps through to the end.
  for (const Case& c : cases) {
    TestMachine pc;
    QuarterTickNews news(c.keepsItsData);
    pc.machine->AddEventSource(&news);
    pc.machine->Sync();
    const std::uint32_t target = pc.machine->RunTicks() + 8;
    int wakeUps = 0;
    while (pc.machine->RunTicks() < target) {
      // A wait may end early, so what is left is worked out anew each time.
      const std::uint32_t left = target - pc.machine->RunTicks();
      c.pause ? pc.machine->PauseTicks(left) : pc.machine->WaitForEventTicks(left);
      ++wakeUps;
    }
    EXPECT_EQ(wakeUps, c.wakeUps) << "pause " << c.pause << ", keeps its data " << c.keepsItsData;
    EXPECT_EQ(pc.machine->RunTicks(), target);
    // The machine was given a plain pointer to a local object that is destroyed before the machine
    // is, so it has to be taken out first.
    pc.machine->RemoveEventSource(&news);
  }
}

// As in the PC's BIOS, where a ring of 16 entries keeps one free to tell full from empty, the
// sixteenth key is refused.
TEST(Machine, KeyboardBufferHoldsFifteenKeys) {
  TestMachine pc;
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(pc.machine->PushKey(std::uint16_t('a' + i))) << i;
  EXPECT_FALSE(pc.machine->PushKey('z'));
}

TEST(Machine, ExitRoutinesRunOnceLastFirst) {
  TestMachine pc;
  std::string order;
  pc.machine->AtExit([&] { order += "1"; });
  pc.machine->AtExit([&] { order += "2"; });
  // The exit routines have already run when the exception arrives, and running them again must do
  // nothing.
  EXPECT_THROW(pc::EndProgram(7), pc::ProgramEnded);
  EXPECT_EQ(order, "21");
  pc.machine->RunExitRoutines();
  EXPECT_EQ(order, "21");
}

TEST(Machine, ClosedWindowRunsTheCloseHandlerAndEnds) {
  TestMachine pc;
  bool closed = false;
  pc.machine->SetCloseHandler([&] { closed = true; });
  pc.frontend.closeRequest = true;
  try {
    // The request is noticed only when the machine synchronises; the handler runs first, and then
    // the exception ends the program with status 0.
    pc.machine->Sync();
    FAIL() << "the program must end";
  } catch (const pc::ProgramEnded& ended) {
    EXPECT_EQ(ended.status, 0);
  }
  EXPECT_TRUE(closed);
}

TEST(TimerSpeaker, SpeakerSoundsOnlyWithGateAndDataBits) {
  TestMachine pc;
  pc::Out(TimerSpeaker::kControlPort, TimerSpeaker::kChannel2SquareWave);
  // The divisor goes through an 8-bit port, low byte first. The timer's 1193182 Hz divided by 1190
  // gives about 1002.67 Hz, heard only once both the gate and the data bit are set.
  pc::Out(TimerSpeaker::kChannel2Port, 0xA6);  // 1190 = 0x04A6
  pc::Out(TimerSpeaker::kChannel2Port, 0x04);
  EXPECT_TRUE(pc.frontend.speaker.empty());
  pc::Out(TimerSpeaker::kSystemControlPort, TimerSpeaker::kSpeakerGate);
  EXPECT_TRUE(pc.frontend.speaker.empty());
  pc::Out(TimerSpeaker::kSystemControlPort, TimerSpeaker::kSpeakerGate | TimerSpeaker::kSpeakerData);
  ASSERT_EQ(pc.frontend.speaker.size(), 1u);
  EXPECT_NEAR(pc.frontend.speaker[0].hertz, 1193182.0 / 1190, 1e-6);
  pc::Out(TimerSpeaker::kSystemControlPort, 0x00);
  EXPECT_FALSE(pc.frontend.speaker.back().on);
}

}  // namespace
