#include "maps/picture_loader.h"

#include <algorithm>
#include <cstdint>

#include "pc/cga.h"
#include "pc/dos_files.h"
#include "pc/dos_memory.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/number_text.h"
#include "util/file_routines.h"
#include "util/text_routines.h"

namespace {

constexpr int kPictureChannel = 1;
constexpr int kWidestPicture = 32767;  // map bytes a line; the buffer is then 128 KiB
constexpr int kParagraphBytes = 16;

// The nibbles of the line being decoded, 1 to 2W, as 16-bit words in a DOS
// memory block (word 0 unused). It lives from one line to the next of a load,
// so a line that ends early leaves the rest of its row as the line before.
class NibbleBuffer {
 public:
  explicit NibbleBuffer(int nibbleCount) : nibbleCount_(nibbleCount) {
    std::uint32_t bytes = 2 * std::uint32_t(nibbleCount + 1);
    auto paragraphs = std::uint16_t((bytes + kParagraphBytes - 1) / kParagraphBytes);
    allocated_ = pc::Current().dosMemory().Allocate(paragraphs, segment_) == 0;
    if (allocated_) FillWords(segment_, 0, 0, std::uint16_t(nibbleCount + 1));
  }
  ~NibbleBuffer() {
    if (allocated_) pc::Current().dosMemory().Free(segment_);
  }
  NibbleBuffer(const NibbleBuffer&) = delete;
  NibbleBuffer& operator=(const NibbleBuffer&) = delete;

  bool allocated() const { return allocated_; }
  int nibbleCount() const { return nibbleCount_; }

  // Sets nibbles first to first + count - 1; the caller keeps them inside 1..2W.
  void Fill(int first, int value, int count) {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    AddressOf(first, segment, offset);
    FillWords(segment, offset, std::uint16_t(value), std::uint16_t(count));
  }
  int At(int nibble) const {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    AddressOf(nibble, segment, offset);
    return pc::Current().memory().Read16(segment, offset) & 0x0F;
  }

 private:
  // Word k as a segment and a small offset, since the buffer may be larger
  // than one 64 KiB segment.
  void AddressOf(int word, std::uint16_t& segment, std::uint16_t& offset) const {
    std::uint32_t byte = 2 * std::uint32_t(word);
    segment = std::uint16_t(segment_ + byte / kParagraphBytes);
    offset = std::uint16_t(byte % kParagraphBytes);
  }

  int nibbleCount_;
  std::uint16_t segment_ = 0;
  bool allocated_ = false;
};

// Sets the nibbles of one picture line from its run characters, from the left
// edge up to the first run that reaches the window's last nibble.
void DecodeLine(const std::string& line, NibbleBuffer& nibbles, long long lastShownNibble) {
  long long pos = 1;
  for (unsigned char code : line) {
    int count = code / 16 - 1;
    if (count > 0) {
      long long last = std::min<long long>(pos + count - 1, nibbles.nibbleCount());
      if (last >= pos) nibbles.Fill(int(pos), code % 16, int(last - pos + 1));
      pos += count;
    }
    if (pos > lastShownNibble) return;
  }
}

// Assembles the window's 80 bytes of screen row y and stores them in its bank.
void StoreRow(int y, const NibbleBuffer& nibbles, long long mapColumn, int width, bool invert) {
  pc::Memory& memory = pc::Current().memory();
  std::uint16_t segment = (y % 2 == 0) ? pc::kCgaSegment : pc::kCgaOddBankSegment;
  auto rowOffset = std::uint16_t((y / 2) * pc::kBytesPerPixelRow);
  for (int column = 0; column < kMapWindowBytes; ++column) {
    long long h = mapColumn + column;
    int b = 0;
    if (h >= 1 && h <= width) {
      b = nibbles.At(int(2 * h - 1)) * 16 + nibbles.At(int(2 * h));
      if (invert) b = 255 - b;
    }
    memory.Write8(segment, std::uint16_t(rowOffset + column), std::uint8_t(b));
  }
}

void PaintWindow(pc::DosFileSystem& dos, const std::vector<std::int32_t>& mapLineIndex, int mapColumn,
                 int mapLineOffset, bool invert) {
  std::string line;
  if (dos.ReadLine(kPictureChannel, line) != 0) return;  // H: the index already knows the lines
  if (dos.ReadLine(kPictureChannel, line) != 0) return;
  int width = std::min(pc::RoundToInt16(pc::NumericValue(line)), kWidestPicture);
  if (width < 1) return;

  long long entry = static_cast<long long>(mapLineOffset) + 1;
  if (entry < 1 || entry >= static_cast<long long>(mapLineIndex.size())) return;
  std::int32_t start = mapLineIndex[std::size_t(entry)];
  if (start < 1 || dos.SeekChannel(kPictureChannel, start) != 0) return;

  NibbleBuffer nibbles(2 * width);
  if (!nibbles.allocated()) return;
  long long lastShownNibble = 2 * static_cast<long long>(mapColumn) + 2 * kMapWindowBytes - 2;
  for (int y = 0; y < kMapWindowRows && !dos.AtEnd(kPictureChannel); ++y) {
    if (dos.ReadLine(kPictureChannel, line) != 0) return;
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
  if (dos.OpenChannel(kPictureChannel, TrimBlanks(fileName), pc::ChannelMode::Input,
                      pc::DosFileSystem::kDefaultChannelBuffer) != 0) {
    return;
  }
  PaintWindow(dos, mapLineIndex, mapColumn, mapLineOffset, invert != 0);
  dos.CloseChannel(kPictureChannel);
  machine.cga().MarkChanged();
}
