#include "maps/map_selection.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "maps/picture_format.h"
#include "pc/dos/dos_codes.h"
#include "pc/dos/dos_files.h"
#include "pc/machine.h"
#include "pc/bios/screen.h"
#include "screen/list_picker.h"
#include "screen/screen_routines.h"
#include "state/shared_state.h"
#include "util/file_channels.h"
#include "util/file_routines.h"
#include "util/text_routines.h"

namespace {

constexpr int kMapFileEntry = 1;   // rows below menuTop

}  // namespace

std::string IndexFaultMessage(IndexFault fault) {
  switch (fault) {
    case IndexFault::kNotReadable: return "MAP FILE NOT READABLE";
    case IndexFault::kFirstLineNotANumber: return "MAP FILE REFUSED: FIRST LINE IS NOT A LINE COUNT";
    case IndexFault::kNoHeaderLines: return "MAP FILE REFUSED: NO TWO HEADER LINES ENDED BY CR LF";
    case IndexFault::kLastLineUnended: return "MAP FILE REFUSED: LAST LINE NOT ENDED BY CR LF";
    case IndexFault::kLineTooLong:
      return "MAP FILE REFUSED: LINE LONGER THAN " + std::to_string(kLongestPictureLine) + " BYTES";
    case IndexFault::kCrWithoutLf: return "MAP FILE REFUSED: CR WITHOUT LF IN A LINE";
    case IndexFault::kLfWithoutCr: return "MAP FILE REFUSED: LINE ENDED BY LF WITHOUT CR";
    case IndexFault::kTooManyLines: return "MAP FILE REFUSED: MORE PICTURE LINES THAN LINE 1 GIVES";
    case IndexFault::kTooFewLines: return "MAP FILE REFUSED: FEWER PICTURE LINES THAN LINE 1 GIVES";
    case IndexFault::kTooLarge: return "MAP FILE REFUSED: FILE TOO LARGE";
    case IndexFault::kNone: break;
  }
  return "";
}

// Only as much of the file is read as one line may hold, so that a file without
// line ends costs no more than any other.
IndexFault ReadMapLineCount(const std::string& name, int& lineCount) {
  pc::DosFileSystem& dos = pc::Current().dos();
  if (dos.OpenChannel(kWorkFileChannel, name, pc::ChannelMode::Input, pc::DosFileSystem::kDefaultChannelBuffer) !=
      0) {
    return IndexFault::kNotReadable;
  }
  std::string head;
  const int status = dos.ReadBytes(kWorkFileChannel, kLongestPictureLine, head);
  dos.CloseChannel(kWorkFileChannel);
  if (status != 0 && status != pc::channel_error::kInputPastEnd) return IndexFault::kNotReadable;
  const std::size_t end = head.find_first_of("\r\n");
  if (end == std::string::npos && head.size() == std::size_t(kLongestPictureLine)) return IndexFault::kLineTooLong;
  return ParsePictureLineCount(head.substr(0, end), lineCount) ? IndexFault::kNone : IndexFault::kFirstLineNotANumber;
}

namespace {

// Where the scan stands: the lines ended so far and the one being read.
struct ScanState {
  int linesEnded = 0;          // lines read with their CR LF, the two header lines included
  std::int64_t lineStart = 1;  // byte position (from 1) of the line being read
  bool afterCr = false;        // the line being read has had its CR
};

// Scans bytes[0, count), which stand at the 1-based file position `first`,
// recording each picture line's start in index. The first fault in the file's
// order is the one given, as a byte-by-byte reading would meet it: within a
// line, memchr finds the next CR, and an LF before it, in at most the bytes
// the line may still take, so that a file without line ends costs no more.
IndexFault ScanBlock(const char* bytes, int count, std::int64_t first, ScanState& scan,
                     std::vector<std::int32_t>& index) {
  const std::size_t lastEntry = index.size() - 1;  // H + 1: just past the last line
  const char* const end = bytes + count;
  const auto positionOf = [&](const char* at) { return first + (at - bytes); };
  for (const char* at = bytes; at < end;) {
    if (scan.afterCr) {
      scan.afterCr = false;
      if (*at != '\n') return scan.linesEnded < 2 ? IndexFault::kNoHeaderLines : IndexFault::kCrWithoutLf;
      ++at;
      ++scan.linesEnded;
      scan.lineStart = positionOf(at);
      if (scan.linesEnded < 2) continue;
      const std::size_t entry = std::size_t(scan.linesEnded - 1);  // the picture line that begins here
      if (entry > lastEntry) return IndexFault::kTooManyLines;
      index[entry] = std::int32_t(scan.lineStart);
      continue;
    }
    // The last position a byte of this line other than its CR LF may take,
    // and the span to search: up to the byte past it, which may be the CR.
    const std::int64_t lastAllowed = scan.lineStart + kLongestPictureLine - 3;
    const std::int64_t searchable = std::max<std::int64_t>(lastAllowed + 2 - positionOf(at), 0);
    const char* const searchEnd = at + std::min<std::int64_t>(searchable, end - at);
    const char* cr = static_cast<const char*>(std::memchr(at, '\r', std::size_t(searchEnd - at)));
    const char* stop = cr != nullptr ? cr : searchEnd;
    const char* lf = static_cast<const char*>(std::memchr(at, '\n', std::size_t(stop - at)));
    if (lf != nullptr) stop = lf;
    // Every byte of at..stop is one of the line's own.
    if (stop > at && positionOf(stop - 1) > lastAllowed) return IndexFault::kLineTooLong;
    if (lf != nullptr) return scan.linesEnded < 2 ? IndexFault::kNoHeaderLines : IndexFault::kLfWithoutCr;
    if (cr != nullptr) {
      scan.afterCr = true;
      at = cr + 1;
    } else {
      at = stop;
    }
  }
  return IndexFault::kNone;
}

// Records where each picture line begins, in one pass of the file system's
// bulk reads. Every line must end in CR LF and be at most kLongestPictureLine
// bytes with it: the loader splits lines at a lone LF too, so a line the index
// took whole would be drawn as several, and a CR without its LF would shift
// every line after.
IndexFault ScanLines(pc::DosFileSystem& dos, std::vector<std::int32_t>& index) {
  const std::int64_t size = dos.ChannelLength(kWorkFileChannel);
  if (size > std::numeric_limits<std::int32_t>::max() - 2) return IndexFault::kTooLarge;
  ScanState scan;
  IndexFault fault = IndexFault::kNone;
  std::int64_t scanned = 0;
  // A file cut short while it is read is refused as not readable, unless the
  // bytes that did come already held a fault.
  const int status = dos.ReadChannelInPieces(kWorkFileChannel, size, [&](const char* bytes, std::size_t count) {
    fault = ScanBlock(bytes, int(count), 1 + scanned, scan, index);
    scanned += std::int64_t(count);
    return fault == IndexFault::kNone;
  });
  if (fault != IndexFault::kNone) return fault;
  if (status != 0) return IndexFault::kNotReadable;
  if (scan.afterCr || scan.lineStart <= size) {
    return scan.linesEnded + (scan.afterCr ? 1 : 0) < 2 ? IndexFault::kNoHeaderLines : IndexFault::kLastLineUnended;
  }
  if (scan.linesEnded < 2) return IndexFault::kNoHeaderLines;
  if (std::size_t(scan.linesEnded - 1) < index.size() - 1) return IndexFault::kTooFewLines;
  return IndexFault::kNone;
}

// The scan of the whole file, into the caller's storage; with announce, the
// status row says that it runs while it does, as the menu's choice shows it.
IndexFault BuildIndex(const std::string& name, std::int16_t& lineCount, std::vector<std::int32_t>& index,
                      bool announce) {
  pc::DosFileSystem& dos = pc::Current().dos();
  int count = 0;
  IndexFault fault = ReadMapLineCount(name, count);
  if (fault != IndexFault::kNone) return fault;
  lineCount = std::int16_t(count);
  index.assign(std::size_t(count) + 2, 0);

  if (announce) {
    SetStatusLine("--> INDEXING MAP FILE ...");
    pc::WriteText(25, 1, shared.statusLine);
  }

  if (dos.OpenChannel(kWorkFileChannel, name, pc::ChannelMode::Binary, shared.fileBufferSize) != 0) {
    return IndexFault::kNotReadable;
  }
  fault = ScanLines(dos, index);
  dos.CloseChannel(kWorkFileChannel);
  return fault;
}

}  // namespace

IndexFault IndexPictureLines(const std::string& name, std::int16_t& lineCount, std::vector<std::int32_t>& index) {
  return BuildIndex(name, lineCount, index, false);
}

bool IndexMapFile() {
  const IndexFault fault = BuildIndex(TrimBlanks(shared.mapFileName), shared.mapLineCount, shared.mapLineIndex, true);
  if (fault == IndexFault::kNone) return true;
  // Views only ask whether a map is selected; a half-built index must not
  // reach the loader.
  shared.mapFileName.clear();
  shared.mapLineIndex.clear();
  shared.mapLineCount = 0;
  ShowStatusMessage(IndexFaultMessage(fault));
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
