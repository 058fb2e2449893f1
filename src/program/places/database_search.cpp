/*
 * Searches a place database for a word and hands each matching line to the caller's callback as it
 * is found. Reading begins at the offset SkipToFirstMatch returns, and PlaceRecordReader does the
 * matching from there. The search ends at the record limit, the end of the file or Escape.
 */
#include "pc/bios/bios_keyboard.h"
#include "pc/dos/dos_files.h"
#include "pc/machine.h"
#include "places/place_record_reader.h"
#include "places/place_search.h"
#include "places/place_word.h"
#include "state/shared_state.h"
#include "util/file_channels.h"
#include "util/keyboard_timer.h"

// True only when Escape ended the search; a file that cannot be opened gives false, just like a
// search without matches.
bool SearchDatabase(const std::string& fileName, const std::string& searchWord, int maxRecords, bool pollEscape,
                    const std::function<void(const std::string& line)>& onMatch, long* tooLongRecords) {
  const std::int32_t start = SkipToFirstMatch(fileName, searchWord);
  pc::DosFileSystem& dos = pc::Current().dos();
  if (dos.OpenChannel(kWorkFileChannel, fileName, pc::ChannelMode::Input, shared.fileBufferSize) != 0) return false;
  const PlaceWordPattern pattern(searchWord);
  bool escaped = false;
  // Asked before every line, those without the word included.
  std::function<bool()> keepGoing;
  pc::Machine& machine = pc::Current();
  if (pollEscape) {
    keepGoing = [&] {
      // Most looks find the keyboard as it was a moment ago, and ReadKey
      // would only say so at greater length.
      if (!escaped && !pc::KeyMayBeWaiting(machine)) return true;
      // Any other key is consumed here and the search goes on.
      escaped = escaped || ReadKey() == shared.keyEsc;
      return !escaped;
    };
  }
  int matches = 0;
  std::string line;
  if (dos.SeekChannel(kWorkFileChannel, start) == 0) {
    PlaceRecordReader records(dos, kWorkFileChannel, shared.fileBufferSize);
    while (matches < maxRecords) {
      const PlaceRecordReader::Result result = records.Next(line, keepGoing, &pattern);
      if (result == PlaceRecordReader::Result::kEnd || result == PlaceRecordReader::Result::kStopped) break;
      // Skipped lines do not count towards maxRecords: with a limit of 2, two matches are still
      // delivered after one.
      if (result == PlaceRecordReader::Result::kTooLong) {
        if (tooLongRecords != nullptr) ++*tooLongRecords;
        continue;
      }
      ++matches;
      onMatch(line);
    }
  }
  dos.CloseChannel(kWorkFileChannel);
  return escaped;
}
