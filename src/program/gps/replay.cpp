// Replay of a log file as the source of the display: one record per call at
// the pace of replayDelay, notes shown on the way, the file started again from
// its first record whenever it ends.
#include <cstdint>
#include <string>

#include "gps/data_sources.h"
#include "gps/gps_channel.h"
#include "pc/dos/dos_files.h"
#include "pc/machine.h"
#include "pc/language/number_text.h"
#include "pc/bios/screen.h"
#include "screen/screen_routines.h"
#include "state/shared_state.h"
#include "util/keyboard_timer.h"

namespace {

constexpr int kNoteRow = 24;
constexpr std::size_t kNoteAreaColumns = 60;
constexpr std::size_t kLongestWholeNote = 65;  // a longer text is cut to the note area
constexpr int kNoteTune = 7;
constexpr int kFastestDelay = 0;     // ticks
constexpr int kSlowestDelay = 999;   // ticks
constexpr int kStandardDelay = 36;   // ticks, about two seconds a record

const std::string kBlankNoteArea(kNoteAreaColumns, ' ');

// Whether a record other than a note has been read since the replayed file was
// last opened. A file of notes alone, or of nothing, must not be started again
// and again within one call: the call would never return, showing the same
// notes for ever.
bool recordSinceOpen = false;

// Whether the blank last stuffed into the keyboard was a note's halt rather
// than the user's space bar, and the key typed before it went in.
NoteHalt noteHalt;

// Stuffing the blank replaces whatever waits in the keyboard buffer: the keys
// typed meanwhile (at pace F a note can come in the pass right after the user
// went on from the last one) are taken first, so that they still count.
std::string KeyTypedBeforeTheHalt() {
  std::string typed;
  for (std::string key = ReadKey(); !key.empty(); key = ReadKey()) {
    if (typed.empty() || key == shared.keyEsc) typed = key;
    if (typed == shared.keyEsc) break;
  }
  return typed;
}

void ShowNote(const std::string& line) {
  std::string text = line.substr(sizeof kNoteMarker - 1);
  // Up to 65 characters still fit the row beside the clock; a longer note
  // keeps what fits the note area.
  if (text.size() > kLongestWholeNote) {
    text.resize(kNoteAreaColumns);
  } else if (text.size() < kNoteAreaColumns) {
    text.resize(kNoteAreaColumns, ' ');
  }
  pc::WriteText(kNoteRow, 1, text);
  Chime(kNoteTune);
  // The display halts on this blank as on the space bar, so the note can be read.
  noteHalt.typedKey = KeyTypedBeforeTheHalt();
  StuffKeys(" ");
  noteHalt.stuffed = true;
  shared.noteSeek = kNoteJustShown;
}

// The replayed file has gone (deleted, or unreadable): the serial port becomes
// the source again, as after a data source choice without a file.
void EndReplay() {
  pc::Current().dos().CloseChannel(kGpsChannel);
  shared.replayActive = 0;
  ShowStatusMessage("REPLAY ENDED: LOG FILE CANNOT BE READ");
}

}  // namespace

bool OpenReplayFile(const std::string& name, int bufferBytes) {
  pc::DosFileSystem& dos = pc::Current().dos();
  dos.CloseChannel(kGpsChannel);
  recordSinceOpen = false;
  return dos.OpenChannel(kGpsChannel, name, pc::ChannelMode::Input, bufferBytes) == 0;
}

void ReadReplayLine(std::string& line) {
  const int recordWait = pc::RoundToInt16(shared.replayDelay / 2.0);
  WaitTicks(recordWait);
  pc::WriteText(kNoteRow, 1, kBlankNoteArea);
  pc::DosFileSystem& dos = pc::Current().dos();
  bool noteShown = false;
  line.clear();
  do {
    if (shared.noteSeek == kNoteJustShown) shared.noteSeek = 0;
    if (dos.AtEnd(kGpsChannel)) {
      shared.noteSeek = 0;
      if (!recordSinceOpen) {
        // Nothing to replay since the start of the file: an empty line (which
        // the parser ignores), after a tick so that the display, reading its
        // keys between lines, does not spin.
        line.clear();
        WaitTicks(1);
        return;
      }
      // The replayed file's own name: the log file dialog may have changed
      // logFileName since this replay began.
      if (!OpenReplayFile(shared.replayFileName, pc::DosFileSystem::kDefaultChannelBuffer)) {
        line.clear();
        EndReplay();
        return;
      }
      // Without a record wait, let each pass through the file cost a tick.
      if (recordWait <= 0) WaitTicks(1);
    }
    const std::int64_t lineStart = dos.ChannelPosition(kGpsChannel);
    if (dos.ReadLine(kGpsChannel, line) != 0) {
      line.clear();
      EndReplay();
      return;
    }
    if (IsNoteRecord(line)) {
      if (noteShown) {
        // Two notes in a row: each halts the display on its own. This one is
        // read again by the next call, after the user has seen the first.
        dos.SeekChannel(kGpsChannel, lineStart);
        line.clear();
        return;
      }
      ShowNote(line);
      noteShown = true;
    } else {
      recordSinceOpen = true;
    }
  } while (shared.noteSeek != 0);
}

NoteHalt TakeNoteHalt() {
  NoteHalt taken = noteHalt;
  noteHalt = NoteHalt{};
  return taken;
}

void AdjustReplayDelay(const std::string& key) {
  if (shared.replayActive == 0) return;
  if (key == "F" || key == "f") {
    shared.replayDelay = kFastestDelay;
  } else if (key == "S" || key == "s") {
    shared.replayDelay = kStandardDelay;
  } else if (key == "+") {
    if (shared.replayDelay > kFastestDelay) --shared.replayDelay;
  } else if (key == "-") {
    if (shared.replayDelay < kSlowestDelay) ++shared.replayDelay;
  }
}
