#include "maps/map_selection.h"

#include <cstdint>
#include <limits>
#include <string>

#include "pc/dos_files.h"
#include "pc/line_input.h"
#include "pc/machine.h"
#include "pc/number_text.h"
#include "pc/screen.h"
#include "shell/list_picker.h"
#include "shell/screen_routines.h"
#include "shell/shared_state.h"
#include "util/file_routines.h"
#include "util/text_routines.h"

namespace {

constexpr int kMapFileEntry = 1;   // rows below menuTop
constexpr int kPictureChannel = 1;
constexpr int kScanChunk = 4096;   // bytes; no picture line may be longer
const char kCarriageReturn[] = "\r";

// Why a picture file cannot be indexed; the loader could not be trusted with it.
enum class IndexFault {
  kNone,
  kNotReadable,
  kFirstLineNotANumber,
  kNoHeaderLines,
  kLastLineUnended,
  kLineTooLong,
  kTooManyLines,
  kTooFewLines,
  kTooLarge,
};

const char* MessageOf(IndexFault fault) {
  switch (fault) {
    case IndexFault::kNotReadable: return "MAP FILE NOT READABLE";
    case IndexFault::kFirstLineNotANumber: return "MAP FILE REFUSED: FIRST LINE IS NOT A LINE COUNT";
    case IndexFault::kNoHeaderLines: return "MAP FILE REFUSED: NO TWO HEADER LINES ENDED BY CR LF";
    case IndexFault::kLastLineUnended: return "MAP FILE REFUSED: LAST LINE NOT ENDED BY CR LF";
    case IndexFault::kLineTooLong: return "MAP FILE REFUSED: LINE LONGER THAN 4096 BYTES";
    case IndexFault::kTooManyLines: return "MAP FILE REFUSED: MORE PICTURE LINES THAN LINE 1 GIVES";
    case IndexFault::kTooFewLines: return "MAP FILE REFUSED: FEWER PICTURE LINES THAN LINE 1 GIVES";
    case IndexFault::kTooLarge: return "MAP FILE REFUSED: FILE TOO LARGE";
    case IndexFault::kNone: break;
  }
  return "";
}

// H from line 1: a whole number from 0 up, blanks around it allowed.
IndexFault ReadLineCount(pc::DosFileSystem& dos, const std::string& name, int& lineCount) {
  if (dos.OpenChannel(kPictureChannel, name, pc::ChannelMode::Input, pc::DosFileSystem::kDefaultChannelBuffer) !=
      0) {
    return IndexFault::kNotReadable;
  }
  std::string line;
  const int status = dos.ReadLine(kPictureChannel, line);
  dos.CloseChannel(kPictureChannel);
  const std::string text = TrimBlanks(line);
  if (status != 0 || text.empty() || !pc::IsWholeNumber16Text(text)) return IndexFault::kFirstLineNotANumber;
  lineCount = pc::RoundToInt16(pc::NumericValue(text));
  return lineCount < 0 ? IndexFault::kFirstLineNotANumber : IndexFault::kNone;
}

// Reads count bytes from the 1-based position; false when the file gave fewer.
bool ReadChunk(pc::DosFileSystem& dos, std::int64_t position, int count, std::string& buffer) {
  if (dos.SeekChannel(kPictureChannel, position) != 0) return false;
  if (count == 0) {
    buffer.clear();
    return true;
  }
  dos.ReadBytes(kPictureChannel, count, buffer);
  return StringLength(buffer) == count;
}

// Records where each picture line begins, one chunk of up to 4096 bytes at a
// time; the line that runs past the end of a chunk is read again at the start
// of the next. A chunk in which no line ends would be read again for ever: it
// means a last line without CR LF, or a line longer than a chunk.
IndexFault ScanLines(pc::DosFileSystem& dos, int lineCount, std::vector<std::int32_t>& index) {
  const std::int64_t size = dos.ChannelLength(kPictureChannel);
  if (size > std::numeric_limits<std::int32_t>::max() - 2) return IndexFault::kTooLarge;
  std::int64_t chunkSize = size < kScanChunk ? size : kScanChunk;
  std::string buffer;
  if (!ReadChunk(dos, 1, int(chunkSize), buffer)) return IndexFault::kNotReadable;

  const int firstEnd = FindText(1, buffer, kCarriageReturn);
  const int secondEnd = firstEnd == 0 ? 0 : FindText(firstEnd + 1, buffer, kCarriageReturn);
  if (secondEnd == 0) return IndexFault::kNoHeaderLines;
  std::int64_t base = secondEnd + 1;  // the LF of line 2; picture line 1 begins after it
  if (size - base < chunkSize) chunkSize = size - base;
  if (chunkSize < 0) return IndexFault::kLastLineUnended;  // a CR without its LF

  const std::size_t lastEntry = index.size() - 1;  // H + 1
  std::size_t count = 0;
  do {
    if (!ReadChunk(dos, base + 1, int(chunkSize), buffer)) return IndexFault::kNotReadable;
    int j = 1;
    int r = 0;
    do {
      ++count;
      if (count > lastEntry) return IndexFault::kTooManyLines;
      index[count] = std::int32_t(base + j);
      r = 0;
      if (j < chunkSize) r = FindText(j, buffer, kCarriageReturn);
      j = r + 2;
    } while (r != 0);
    const std::int64_t nextBase = index[count] - 1;
    --count;
    if (chunkSize > 0 && nextBase == base) {
      return base + chunkSize >= size ? IndexFault::kLastLineUnended : IndexFault::kLineTooLong;
    }
    base = nextBase;
    if (size - base < chunkSize) chunkSize = size - base;
    if (chunkSize < 0) return IndexFault::kLastLineUnended;  // its CR was the file's last byte
  } while (chunkSize != 0);

  if (count < std::size_t(lineCount)) return IndexFault::kTooFewLines;
  return IndexFault::kNone;
}

IndexFault BuildIndex(const std::string& name) {
  pc::DosFileSystem& dos = pc::Current().dos();
  int lineCount = 0;
  IndexFault fault = ReadLineCount(dos, name, lineCount);
  if (fault != IndexFault::kNone) return fault;
  shared.mapLineCount = std::int16_t(lineCount);
  shared.mapLineIndex.assign(std::size_t(lineCount) + 2, 0);

  SetStatusLine("--> INDEXING MAP FILE ...");
  pc::WriteText(25, 1, shared.statusLine);

  if (dos.OpenChannel(kPictureChannel, name, pc::ChannelMode::Binary, shared.fileBufferSize) != 0) {
    return IndexFault::kNotReadable;
  }
  fault = ScanLines(dos, lineCount, shared.mapLineIndex);
  dos.CloseChannel(kPictureChannel);
  return fault;
}

}  // namespace

bool IndexMapFile() {
  const IndexFault fault = BuildIndex(TrimBlanks(shared.mapFileName));
  if (fault == IndexFault::kNone) return true;
  // Views only ask whether a map is selected; a half-built index must not
  // reach the loader.
  shared.mapFileName.clear();
  shared.mapLineIndex.clear();
  shared.mapLineCount = 0;
  ShowStatusMessage(MessageOf(fault));
  return false;
}

void SelectMapFile() {
  shared.mapFileName.clear();
  shared.markRow = static_cast<std::int16_t>(shared.menuTop + kMapFileEntry);
  MarkMenuRow();
  const int count = CountFiles("*.CGA");
  if (count <= 0) {
    ShowStatusMessage("NO MAP FILE FOUND");
  } else {
    shared.mapFileName = PickListedFile("*.CGA", count);
    shared.pickCount = 0;
    if (!shared.mapFileName.empty()) IndexMapFile();
  }
  shared.redrawMenu = -1;
}
