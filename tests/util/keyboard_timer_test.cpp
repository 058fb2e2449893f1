/*
 * Runs the tick wait, the chimes and the keyboard routines against an emulated PC and checks their
 * effects on its clock, speaker and BIOS keyboard buffer. The routines take no machine argument,
 * so a TestMachine is built in each test before they are called. StuffKeys puts keys into the
 * buffer and ReadKey takes them out again, which lets the tests look at both the raw buffer
 * offsets and the keys read.
 */
#include <gtest/gtest.h>

#include "pc/devices/timer_speaker.h"
#include "pc/bios/bios_keys.h"
#include "pc/memory.h"
#include "support/test_machine.h"
#include "util/keyboard_timer.h"

namespace {

using testing_support::TestMachine;

// Looks at the BIOS data directly, so checking the head and tail does not use up a key as ReadKey
// would.
std::uint16_t BiosWord(TestMachine& pc, std::uint16_t offset) {
  return pc.machine->memory().Read16(pc::bios::kDataSegment, offset);
}

TEST(WaitTicks, ZeroOrNegativeReturnsAtOnce) {
  for (int n : {0, -5}) {
    TestMachine pc;
    std::uint32_t before = pc.Ticks();
    WaitTicks(n);
    EXPECT_EQ(pc.Ticks(), before) << n;
  }
}

TEST(WaitTicks, FromATickBoundaryLastsExactlyNTicks) {
  TestMachine pc;
  std::uint32_t before = pc.Ticks();
  WaitTicks(36);
  EXPECT_EQ(pc.Ticks() - before, 36u);
}

TEST(WaitTicks, FirstTickIsPartial) {
  TestMachine pc;
  pc.clock.now = pc::kCyclesPerTick / 2;  // half way through a tick
  pc::Cycles start = pc.clock.now;
  WaitTicks(3);
  double waited = double(pc.clock.now - start) / pc::kCyclesPerTick;
  EXPECT_GE(waited, 2.0);
  EXPECT_LE(waited, 3.0);
}

// The one tick is the same synchronising wait that comes before a valid tune.
TEST(Chime, OutOfRangeTunesAreSilentButWaitOneTick) {
  for (int n : {0, 11, -1}) {
    TestMachine pc;
    std::uint32_t before = pc.Ticks();
    Chime(n);
    EXPECT_EQ(pc.Ticks() - before, 1u) << n;
    EXPECT_TRUE(pc.frontend.speaker.empty()) << n;
  }
}

TEST(Chime, TuneEightPlaysEightOneTickNotesAfterSynchronising) {
  TestMachine pc;
  std::uint32_t before = pc.Ticks();
  Chime(8);
  EXPECT_EQ(pc.Ticks() - before, 9u);
  const auto& speaker = pc.frontend.speaker;
  ASSERT_EQ(speaker.size(), 9u);  // eight pitches, then off
  for (int note = 0; note < 8; ++note) {
    EXPECT_TRUE(speaker[std::size_t(note)].on);
    // The integer division matters: note 0 gives 1190, and the timer's 1193182 Hz input divided by
    // that sounds at about 1002.7 Hz, not 1000.
    int divisor = 1190000 / (1000 + 100 * note);
    EXPECT_NEAR(speaker[std::size_t(note)].hertz, 1193182.0 / divisor, 0.01) << note;
  }
  EXPECT_FALSE(speaker.back().on);
  // The speaker is switched off again through port 0x61.
  EXPECT_EQ(pc.machine->bus().In(pc::TimerSpeaker::kSystemControlPort) & pc::TimerSpeaker::kSpeakerBits, 0);
}

// Each key takes a two-byte word, so three keys from 0x1E move the tail to 0x24.
TEST(StuffKeys, LeavesExactlyTheGivenKeys) {
  TestMachine pc;
  pc.machine->PushKey(pc::KeyWordForCharacter('a'));  // a key typed before is discarded
  StuffKeys("1A\r");
  EXPECT_EQ(BiosWord(pc, pc::bios::kKeyboardHead), 0x1E);
  EXPECT_EQ(BiosWord(pc, pc::bios::kKeyboardTail), 0x24);
  EXPECT_EQ(ReadKey(), "1");
  EXPECT_EQ(ReadKey(), "A");
  EXPECT_EQ(ReadKey(), "\r");
  EXPECT_EQ(ReadKey(), "");
}

TEST(StuffKeys, NulAndScanCharacterMakeOneExtendedKey) {
  TestMachine pc;
  // The length is given because the text starts with NUL and would otherwise be taken as empty.
  StuffKeys(std::string("\0H", 2));
  EXPECT_EQ(BiosWord(pc, pc::bios::kKeyboardTail), 0x20);
  EXPECT_EQ(ReadKey(), std::string("\0H", 2));
  EXPECT_EQ(ReadKey(), "");
}

// The buffer has sixteen words, but a full one would make tail equal head, which means empty.
// Fifteen keys end at 0x1E + 30 = 0x3C.
TEST(StuffKeys, FifteenKeysFillTheBuffer) {
  TestMachine pc;
  StuffKeys("ABCDEFGHIJKLMNO");
  EXPECT_EQ(BiosWord(pc, pc::bios::kKeyboardTail), 0x3C);
  std::string read;
  for (std::string key = ReadKey(); !key.empty(); key = ReadKey()) read += key;
  EXPECT_EQ(read, "ABCDEFGHIJKLMNO");
}

// Twenty keys would need 40 bytes and reach 0x46, past the limit of 0x3E.
TEST(StuffKeys, MoreThanFifteenKeysNeverOverrunTheBuffer) {
  TestMachine pc;
  StuffKeys("ABCDEFGHIJKLMNOPQRST");
  EXPECT_LE(BiosWord(pc, pc::bios::kKeyboardTail), 0x3C);
  EXPECT_EQ(BiosWord(pc, pc::bios::kKeyboardBufferStart), 0x1E);  // the data after it is intact
  EXPECT_EQ(BiosWord(pc, pc::bios::kKeyboardBufferLimit), 0x3E);
}

// Unlike a text with keys in it, an empty one leaves earlier keys waiting.
TEST(StuffKeys, EmptyTextChangesNothing) {
  TestMachine pc;
  pc.machine->PushKey(pc::KeyWordForCharacter('a'));
  StuffKeys("");
  EXPECT_EQ(ReadKey(), "a");
}

TEST(ReadKey, NeverWaits) {
  TestMachine pc;
  std::uint32_t before = pc.Ticks();
  EXPECT_EQ(ReadKey(), "");
  EXPECT_EQ(pc.Ticks(), before);
}

TEST(ReadKey, TypedKeysArriveInOrderWithExtendedKeysAsNulForm) {
  TestMachine pc;
  // These keys wait in the frontend, not in the BIOS buffer, so ReadKey must also bring them in
  // from there.
  pc.frontend.queuedKeys = {pc::kKeyEnter, pc::kKeyLeft, pc::kKeyEscape};
  EXPECT_EQ(ReadKey(), "\r");
  EXPECT_EQ(ReadKey(), std::string("\0K", 2));
  EXPECT_EQ(ReadKey(), "\x1b");
}

}  // namespace
