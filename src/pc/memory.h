#pragma once
#include <cstdint>
#include <vector>

namespace pc {

// Conventional memory: one MiB addressed as segment:offset, as real mode sees it.
class Memory {
 public:
  static constexpr std::uint32_t kSize = 1u << 20;

  Memory() : bytes_(kSize, 0) {}

  static constexpr std::uint32_t Linear(std::uint16_t segment, std::uint16_t offset) {
    return ((std::uint32_t(segment) << 4) + offset) & (kSize - 1);
  }

  std::uint8_t Read8(std::uint16_t segment, std::uint16_t offset) const {
    return bytes_[Linear(segment, offset)];
  }
  std::uint16_t Read16(std::uint16_t segment, std::uint16_t offset) const {
    return std::uint16_t(Read8(segment, offset) | (Read8(segment, std::uint16_t(offset + 1)) << 8));
  }
  std::uint32_t Read32(std::uint16_t segment, std::uint16_t offset) const {
    return Read16(segment, offset) | (std::uint32_t(Read16(segment, std::uint16_t(offset + 2))) << 16);
  }
  void Write8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    bytes_[Linear(segment, offset)] = value;
  }
  void Write16(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
    Write8(segment, offset, std::uint8_t(value));
    Write8(segment, std::uint16_t(offset + 1), std::uint8_t(value >> 8));
  }
  void Write32(std::uint16_t segment, std::uint16_t offset, std::uint32_t value) {
    Write16(segment, offset, std::uint16_t(value));
    Write16(segment, std::uint16_t(offset + 2), std::uint16_t(value >> 16));
  }

  // Direct access for devices that own a region (video memory).
  std::uint8_t* At(std::uint32_t linear) { return &bytes_[linear & (kSize - 1)]; }
  const std::uint8_t* At(std::uint32_t linear) const { return &bytes_[linear & (kSize - 1)]; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Where the BIOS keeps what the program reads directly.
namespace bios {
inline constexpr std::uint16_t kDataSegment = 0x40;
inline constexpr std::uint16_t kComBase = 0x00;          // four words: COM1..COM4 base ports
inline constexpr std::uint16_t kKeyboardHead = 0x1A;     // offset of the next key to read
inline constexpr std::uint16_t kKeyboardTail = 0x1C;     // offset where the next key is stored
inline constexpr std::uint16_t kKeyboardBuffer = 0x1E;   // 16 words, 0x1E..0x3D
inline constexpr std::uint16_t kKeyboardBufferEnd = 0x3E;
inline constexpr std::uint16_t kTickCounter = 0x6C;      // 32 bits
inline constexpr std::uint16_t kMidnightFlag = 0x70;
inline constexpr std::uint16_t kKeyboardBufferStart = 0x80;  // word: start offset of the buffer
inline constexpr std::uint16_t kKeyboardBufferLimit = 0x82;  // word: end offset of the buffer
inline constexpr std::uint32_t kTicksPerDay = 0x1800B0;
}  // namespace bios

}  // namespace pc
