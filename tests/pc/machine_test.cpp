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

constexpr std::uint16_t kIrq4Vector = Pic8259::kVectorBase + 4;
constexpr std::uint16_t kIrq3Vector = Pic8259::kVectorBase + 3;

// A device on IRQ 4 whose line the test raises; its handler counts and
// clears the request, then acknowledges the controller.
struct InterruptCounter {
  explicit InterruptCounter(TestMachine& pc) : pc(pc) {
    pc::FarPointer entry = pc.machine->RegisterHandler([this] {
      ++taken;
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
  EXPECT_EQ(taken, 2);
}

TEST(Machine, VectorsReadBackAsWritten) {
  TestMachine pc;
  pc::FarPointer saved = pc.machine->GetVector(kIrq3Vector);
  pc.machine->SetVector(kIrq3Vector, pc::FarPointer{0x1234, 0x5678});
  EXPECT_EQ(pc.machine->memory().Read16(0, 0x2C), 0x1234);
  EXPECT_EQ(pc.machine->memory().Read16(0, 0x2E), 0x5678);
  pc.machine->SetVector(kIrq3Vector, saved);
  EXPECT_EQ(pc.machine->GetVector(kIrq3Vector), saved);
}

TEST(Machine, TickCounterFollowsTheClock) {
  TestMachine pc;
  std::uint32_t start = pc.Ticks();
  pc.clock.now += 10 * pc::kCyclesPerTick;
  pc.machine->Sync();
  EXPECT_EQ(pc.Ticks() - start, 10u);
  pc.machine->WaitForEvent();
  EXPECT_EQ(pc.Ticks() - start, 11u) << "an idle wait ends at the next tick";
}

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
