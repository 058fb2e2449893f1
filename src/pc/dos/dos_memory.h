#pragma once
#include <cstdint>
#include <vector>

namespace pc {

// DOS memory blocks in the free part of conventional memory. As DOS does,
// each block is preceded by one paragraph of its own bookkeeping, so every
// block, even an empty one, has a segment of its own.
class DosMemoryArena {
 public:
  static constexpr std::uint16_t kFirstSegment = 0x1000;
  static constexpr std::uint32_t kEndSegment = 0xA000;  // the first paragraph past the arena

  DosMemoryArena() : DosMemoryArena(kFirstSegment, kEndSegment) {}
  DosMemoryArena(std::uint16_t firstSegment, std::uint32_t endSegment);

  // First fit: the lowest gap that holds the block. 0 and the block's first
  // paragraph in `segment`, or 8 (insufficient memory).
  int Allocate(std::uint16_t paragraphs, std::uint16_t& segment);
  // 0, or 9 when `segment` is not the start of an allocated block.
  int Free(std::uint16_t segment);
  // The most paragraphs one Allocate could get now.
  std::uint16_t LargestFree() const;

 private:
  struct Block {
    std::uint32_t segment;     // first paragraph of the block (its bookkeeping paragraph is the one before)
    std::uint32_t paragraphs;
  };

  std::uint32_t firstSegment_;
  std::uint32_t endSegment_;
  std::vector<Block> blocks_;  // sorted by segment
};

}  // namespace pc
