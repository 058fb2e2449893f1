/*
 * Checks how DosMemoryArena hands out memory in paragraphs, by the segments that Allocate returns,
 * the room that LargestFree reports and the errors for full memory and unknown blocks.
 */
#include <gtest/gtest.h>

#include "pc/dos/dos_codes.h"
#include "pc/dos/dos_memory.h"

namespace {

TEST(DosMemoryArena, FirstFitWithABookkeepingParagraphPerBlock) {
  pc::DosMemoryArena arena;
  std::uint16_t a = 0, b = 0, c = 0;
  ASSERT_EQ(arena.Allocate(0x100, a), 0);
  EXPECT_EQ(a, 0x1001);
  ASSERT_EQ(arena.Allocate(0x100, b), 0);
  // The first block covers 0x1001 to 0x1100, the paragraph 0x1101 is bookkeeping, and so the
  // second block starts at 0x1102.
  EXPECT_EQ(b, 0x1102);
  ASSERT_EQ(arena.Free(a), 0);
  ASSERT_EQ(arena.Allocate(0x80, c), 0);
  EXPECT_EQ(c, 0x1001);  // the first gap that holds it
  std::uint16_t d = 0;
  ASSERT_EQ(arena.Allocate(0x80, d), 0);
  EXPECT_EQ(d, 0x1203);  // the 0x80 paragraphs left in the first gap are one too few with the header
}

TEST(DosMemoryArena, RunsOutAndRefusesStrangers) {
  pc::DosMemoryArena arena;
  EXPECT_EQ(arena.LargestFree(), 0x9000 - 1);
  std::uint16_t segment = 0;
  EXPECT_EQ(arena.Allocate(0x9000, segment), pc::dos_error::kInsufficientMemory);
  ASSERT_EQ(arena.Allocate(0x9000 - 1, segment), 0);
  EXPECT_EQ(arena.LargestFree(), 0);
  std::uint16_t none = 0;
  // Even an empty block needs its bookkeeping paragraph, and none is left.
  EXPECT_EQ(arena.Allocate(0, none), pc::dos_error::kInsufficientMemory);
  EXPECT_EQ(arena.Free(0x2000), pc::dos_error::kInvalidBlock);
  ASSERT_EQ(arena.Free(segment), 0);
  EXPECT_EQ(arena.Free(segment), pc::dos_error::kInvalidBlock);  // freed twice
  EXPECT_EQ(arena.LargestFree(), 0x9000 - 1);
}

TEST(DosMemoryArena, EmptyBlocksHaveSegmentsOfTheirOwn) {
  pc::DosMemoryArena arena;
  std::uint16_t first = 0, second = 0;
  ASSERT_EQ(arena.Allocate(0, first), 0);
  ASSERT_EQ(arena.Allocate(0, second), 0);
  // Each empty block still uses one paragraph, so the segments differ and Free can tell the blocks
  // apart.
  EXPECT_NE(first, second);
  EXPECT_EQ(arena.Free(first), 0);
  EXPECT_EQ(arena.Free(second), 0);
}

}  // namespace
