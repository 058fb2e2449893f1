#include "maps/picture_loader.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pc/devices/cga.h"
#include "pc/dos/dos_files.h"
#include "pc/dos/dos_memory.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "util/file_channels.h"
#include "util/text_routines.h"

namespace {

constexpr int kParagraphBytes = 16;

// The nibbles of the line being decoded, 1 to 2W, as 16-bit words in a DOS
// memory block (word 0 unused). It lives from one line to the next of a load,
// so a line that ends early leaves the rest of its row as the line before.
// The decoding works on a copy of a byte a nibble, which goes into the block
// when the load ends: a window of a wide map sets hundreds of thousands of
// nibbles, each of which would otherwise be a call into emulated memory.
class NibbleBuffer {
 public:
  explicit NibbleBuffer(int nibbleCount) : nibbleCount_(nibbleCount) {
    std::uint32_t bytes = 2 * std::uint32_t(nibbleCount + 1);
    auto paragraphs = std::uint16_t((bytes + kParagraphBytes - 1) / kParagraphBytes);
    allocated_ = pc::Current().dosMemory().Allocate(paragraphs, segment_) == 0;
    if (allocated_) nibbles_.assign(std::size_t(nibbleCount) + 1, 0);
  }
  ~NibbleBuffer() {
    if (!allocated_) return;
    pc::Memory& memory = pc::Current().memory();
    for (int word = 0; word <= nibbleCount_; ++word) {
      std::uint32_t byte = 2 * std::uint32_t(word);
      memory.Write16(std::uint16_t(segment_ + byte / kParagraphBytes), std::uint16_t(byte % kParagraphBytes),
                     nibbles_[std::size_t(word)]);
    }
    pc::Current().dosMemory().Free(segment_);
  }
  NibbleBuffer(const NibbleBuffer&) = delete;
  NibbleBuffer& operator=(const NibbleBuffer&) = delete;

  bool allocated() const { return allocated_; }
  int nibbleCount() const { return nibbleCount_; }

  // Sets nibbles first to first + count - 1; the caller keeps them inside 1..2W.
  void Fill(int first, int value, int count) {
    std::fill_n(&nibbles_[std::size_t(first)], count, std::uint8_t(value));
  }
  // Map byte h (1..W): nibbles 2h - 1 and 2h.
  std::uint8_t MapByte(long long h) const {
    return std::uint8_t(nibbles_[std::size_t(2 * h - 1)] * 16 + nibbles_[std::size_t(2 * h)]);
  }

 private:
  int nibbleCount_;
  std::uint16_t segment_ = 0;
  bool allocated_ = false;
  std::vector<std::uint8_t> nibbles_;  // 0 to 15 each; word k of the block is nibble k
};

// Sets the nibbles of one picture line from its run characters, from the left
// edge up to the first run that reaches the window's last nibble.
void DecodeLine(const std::string& line, NibbleBuffer& nibbles, long long lastShownNibble) {
  long long pos = 1;
  const long long nibbleCount = nibbles.nibbleCount();
  for (unsigned char code : line) {
    const int count = RunNibbles(code);
    if (count > 0) {
      long long last = std::min<long long>(pos + count - 1, nibbleCount);
      if (last >= pos) nibbles.Fill(int(pos), RunValue(code), int(last - pos + 1));
      pos += count;
    }
    if (pos > lastShownNibble) return;
  }
}

// Assembles the window's 80 bytes of screen row y and stores them in its bank.
void StoreRow(int y, const NibbleBuffer& nibbles, long long mapColumn, int width, bool invert) {
  std::uint16_t segment = (y % 2 == 0) ? pc::kCgaSegment : pc::kCgaOddBankSegment;
  auto rowOffset = std::uint16_t((y / 2) * pc::kBytesPerPixelRow);
  // A pixel row of a bank is 80 bytes in a row of memory.
  std::uint8_t* row = pc::Current().memory().At(pc::Memory::Linear(segment, rowOffset));
  for (int column = 0; column < kMapWindowBytes; ++column) {
    long long h = mapColumn + column;
    int b = 0;
    if (h >= 1 && h <= width) {
      b = nibbles.MapByte(h);
      if (invert) b = 255 - b;
    }
    row[column] = std::uint8_t(b);
  }
}

void PaintWindow(pc::DosFileSystem& dos, const std::vector<std::int32_t>& mapLineIndex, int mapColumn,
                 int mapLineOffset, bool invert) {
  PictureHeader header;  // its line count is not needed: the index knows the lines
  if (!ReadPictureHeader(dos, kWorkFileChannel, header)) return;
  const int width = std::min(header.rowBytes, kWidestPictureBytes);
  if (width < 1) return;

  long long entry = static_cast<long long>(mapLineOffset) + 1;
  if (entry < 1 || entry >= static_cast<long long>(mapLineIndex.size())) return;
  std::int32_t start = mapLineIndex[std::size_t(entry)];
  if (start < 1 || dos.SeekChannel(kWorkFileChannel, start) != 0) return;

  NibbleBuffer nibbles(2 * width);
  if (!nibbles.allocated()) return;
  std::string line;
  long long lastShownNibble = 2 * static_cast<long long>(mapColumn) + 2 * kMapWindowBytes - 2;
  for (int y = 0; y < kMapWindowRows && !dos.AtEnd(kWorkFileChannel); ++y) {
    if (dos.ReadLine(kWorkFileChannel, line) != 0) return;
    DecodeLine(line, nibbles, lastShownNibble);
    StoreRow(y, nibbles, mapColumn, width, invert);
  }
}

}  // namespace

void LoadMapWindow(const std::string& fileName, const std::vector<std::int32_t>& mapLineIndex,
                   int mapColumn, int mapLineOffset, int invert) {
  pc::Machine& machine = pc::Current();
  pc::DosFileSystem& dos = machine.dos();
  // Names from a directory listing come padded with blanks to 12 characters.
  if (dos.OpenChannel(kWorkFileChannel, TrimBlanks(fileName), pc::ChannelMode::Input,
                      pc::DosFileSystem::kDefaultChannelBuffer) != 0) {
    return;
  }
  PaintWindow(dos, mapLineIndex, mapColumn, mapLineOffset, invert != 0);
  dos.CloseChannel(kWorkFileChannel);
  machine.cga().MarkChanged();
}
