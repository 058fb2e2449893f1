/*
 * Scans a database file line by line from the offset SkipToFirstMatch returns and hands each line
 * containing the search word to onMatch, until maxRecords matches, the end of the file, a failed
 * read or Escape ends the loop.
 */
#include "pc/dos_files.h"
#include "pc/machine.h"
#include "places/place_search.h"
#include "shell/shared_state.h"
#include "util/keyboard_timer.h"
#include "util/text_routines.h"

namespace {
constexpr int kDatabaseChannel = 1;
}  // namespace

bool SearchDatabase(const std::string& fileName, const std::string& searchWord, int maxRecords, bool pollEscape,
                    const std::function<void(const std::string& line)>& onMatch) {
  const std::int32_t start = SkipToFirstMatch(fileName, searchWord);
  pc::DosFileSystem& dos = pc::Current().dos();
  // A failed open returns the same false as a search that ran out; true means Escape alone.
  if (dos.OpenChannel(kDatabaseChannel, fileName, pc::ChannelMode::Input, shared.fileBufferSize) != 0) return false;
  bool escaped = false;
  int matches = 0;
  std::string line;
  if (dos.SeekChannel(kDatabaseChannel, start) == 0) {
    while (matches < maxRecords) {
      if (pollEscape && ReadKey() == shared.keyEsc) {
        escaped = true;
        break;
      }
      if (dos.AtEnd(kDatabaseChannel) || dos.ReadLine(kDatabaseChannel, line) != 0) break;
      if (FindText(1, line, searchWord) != 0) {
        ++matches;
        onMatch(line);
      }
    }
  }
  dos.CloseChannel(kDatabaseChannel);
  return escaped;
}
