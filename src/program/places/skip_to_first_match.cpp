#include <algorithm>

#include "pc/dos/dos_files.h"
#include "pc/machine.h"
#include "places/place_search.h"
#include "places/place_word.h"
#include "state/shared_state.h"
#include "util/file_channels.h"
#include "util/text_routines.h"

namespace {
constexpr std::int64_t kScanBlock = 4096;  // bytes read at a time, lines not split
}  // namespace

// A block that holds no match of the word holds no line that matches either:
// every whole line of it lies inside it, and the partial line at its end is
// read again at the start of the next block. So the line search that follows
// finds the same records as one from the first line.
std::int32_t SkipToFirstMatch(const std::string& fileName, const std::string& searchWord) {
  pc::DosFileSystem& dos = pc::Current().dos();
  // Read-only access: the databases are never written, and a missing one
  // must not be created by looking at it.
  if (dos.OpenChannel(kWorkFileChannel, fileName, pc::ChannelMode::Input, shared.fileBufferSize) != 0) return 1;
  const std::int64_t size = dos.ChannelLength(kWorkFileChannel);
  const std::int64_t block = std::min(kScanBlock, size);
  std::int64_t pos = 1;
  std::string bytes;
  const PlaceWordPattern pattern(searchWord);
  for (;;) {
    if (dos.SeekChannel(kWorkFileChannel, pos) != 0) break;
    if (dos.ReadBytes(kWorkFileChannel, int(block), bytes) != 0) break;
    if (pattern.FoundIn(bytes)) break;
    const int lastReturn = FindTextReverse(-1, bytes, shared.keyEnter);
    if (lastReturn == 0) break;
    // The next block begins after that CR and its LF. A CR without an LF ends
    // a line too: skipping a byte behind it would cut the first character
    // off the next line, and with it perhaps the match. A CR that ends the
    // block is passed alone; its LF is then read as an empty line.
    pos += lastReturn;
    if (std::size_t(lastReturn) < bytes.size() && bytes[std::size_t(lastReturn)] == '\n') pos += 1;
    if (size - pos < block) break;
  }
  dos.CloseChannel(kWorkFileChannel);
  return std::int32_t(pos);
}
