/*
 * Hands out runs of paragraphs between two segments, storing only the allocated blocks. Free space
 * is measured on each call as the gaps before, between and after them, so removing a block is
 * enough to merge the gaps around it.
 */
#include "pc/dos/dos_memory.h"

#include <algorithm>

#include "pc/dos/dos_codes.h"

namespace pc {

namespace {
constexpr std::uint32_t kHeaderParagraphs = 1;
}  // namespace

DosMemoryArena::DosMemoryArena(std::uint16_t firstSegment, std::uint32_t endSegment)
    : firstSegment_(firstSegment), endSegment_(std::max<std::uint32_t>(endSegment, firstSegment)) {}

// In an empty default arena a request for 0x10 paragraphs gets segment 0x1001; the next block then
// starts at 0x1012.
int DosMemoryArena::Allocate(std::uint16_t paragraphs, std::uint16_t& segment) {
  std::uint32_t gapStart = firstSegment_;
  for (std::size_t i = 0; i <= blocks_.size(); ++i) {
    std::uint32_t gapEnd = i < blocks_.size() ? blocks_[i].segment - kHeaderParagraphs : endSegment_;
    if (gapEnd >= gapStart && gapEnd - gapStart >= kHeaderParagraphs + paragraphs) {
      Block block{gapStart + kHeaderParagraphs, paragraphs};
      // Inserting at the gap's index keeps the list sorted, which the gap arithmetic needs.
      blocks_.insert(blocks_.begin() + std::ptrdiff_t(i), block);
      segment = std::uint16_t(block.segment);
      return 0;
    }
    if (i < blocks_.size()) gapStart = blocks_[i].segment + blocks_[i].paragraphs;
  }
  return dos_error::kInsufficientMemory;
}

int DosMemoryArena::Free(std::uint16_t segment) {
  auto found = std::find_if(blocks_.begin(), blocks_.end(), [&](const Block& block) { return block.segment == segment; });
  if (found == blocks_.end()) return dos_error::kInvalidBlock;
  blocks_.erase(found);
  return 0;
}

std::uint16_t DosMemoryArena::LargestFree() const {
  std::uint32_t largest = 0;
  std::uint32_t gapStart = firstSegment_;
  for (std::size_t i = 0; i <= blocks_.size(); ++i) {
    std::uint32_t gapEnd = i < blocks_.size() ? blocks_[i].segment - kHeaderParagraphs : endSegment_;
    // The strict comparison keeps the unsigned subtraction from wrapping. A one-paragraph gap
    // counts as 0, though an empty block still fits there.
    if (gapEnd > gapStart + kHeaderParagraphs) largest = std::max(largest, gapEnd - gapStart - kHeaderParagraphs);
    if (i < blocks_.size()) gapStart = blocks_[i].segment + blocks_[i].paragraphs;
  }
  return std::uint16_t(std::min<std::uint32_t>(largest, 0xFFFF));
}

}  // namespace pc
