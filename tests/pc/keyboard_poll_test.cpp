// A look into an empty keyboard buffer on the real clock: it reads the
// clock, and the host's input, only when the clock's coarse reading has
// moved, so that looking for Escape before each of millions of lines costs
// next to nothing; a key typed still arrives within that coarse step.
#include <gtest/gtest.h>

#include "pc/bios/bios_keyboard.h"
#include "pc/machine.h"
#include "support/temp_folder.h"
#include "support/test_machine.h"

namespace {

// A real clock whose reads are counted and whose coarse reading the test moves.
class CountedRealClock : public pc::Clock {
 public:
  pc::Cycles Now() override {
    ++reads;
    return now;
  }
  bool IsVirtual() const override { return false; }
  void AdvanceTo(pc::Cycles) override {}
  double TimeOfDayAtStart() const override { return pc::kVirtualTimeOfDayAtStart; }
  std::int64_t CoarseStamp() override { return coarse; }

  pc::Cycles now = 0;
  std::int64_t coarse = 0;
  long reads = 0;
};

class KeyboardPoll : public ::testing::Test {
 protected:
  KeyboardPoll() {
    machine = std::make_unique<pc::Machine>(clock, frontend, temp.path().string());
    pc::SetCurrent(machine.get());
  }
  ~KeyboardPoll() override {
    pc::SetCurrent(nullptr);
    machine.reset();
  }
  // The clock moves on by `milliseconds`, and its coarse reading with it.
  void Pass(int milliseconds) {
    clock.now += pc::Cycles(milliseconds) * pc::kTimerInputHz / 1000;
    clock.coarse += milliseconds;
  }

  testing_support::TempFolder temp{"terrix-test"};
  CountedRealClock clock;
  testing_support::TestFrontend frontend;
  std::unique_ptr<pc::Machine> machine;
};

TEST_F(KeyboardPoll, AnEmptyBufferIsAnsweredWithoutTheClockWhileTheCoarseClockStands) {
  std::uint16_t word = 0;
  Pass(10);
  EXPECT_FALSE(pc::BiosReadKey(word));  // the first look brings the machine up to date
  const long readsAfterFirst = clock.reads;
  for (int i = 0; i < 100000; ++i) EXPECT_FALSE(pc::BiosReadKey(word));
  EXPECT_EQ(clock.reads, readsAfterFirst);

  // A key typed now is seen within a few looks after the coarse clock moved.
  frontend.queuedKeys.push_back(0x011B);  // Escape
  EXPECT_FALSE(pc::BiosReadKey(word));
  Pass(4);
  int looks = 1;
  while (!pc::BiosReadKey(word) && looks < 100) ++looks;
  EXPECT_LE(looks, 17);
  EXPECT_EQ(word, 0x011B);
  EXPECT_GT(clock.reads, readsAfterFirst);
}

TEST_F(KeyboardPoll, AKeyAlreadyInTheBufferIsReadAtOnce) {
  std::uint16_t word = 0;
  Pass(10);
  EXPECT_FALSE(pc::BiosReadKey(word));
  ASSERT_TRUE(machine->PushKey(0x1E61));  // a
  ASSERT_TRUE(pc::BiosReadKey(word));
  EXPECT_EQ(word, 0x1E61);
}

TEST_F(KeyboardPoll, AClockWithoutACoarseReadingIsReadAtEveryLook) {
  // The virtual clock of scripted runs: every look lets scripted time move on.
  testing_support::TestMachine pc;
  std::uint16_t word = 0;
  const pc::Cycles before = pc.clock.now;
  for (int i = 0; i < 64; ++i) EXPECT_FALSE(pc::BiosReadKey(word));
  EXPECT_GE(pc.clock.now - before, pc::kCyclesPerTick - 64);
}

}  // namespace
