// Writing the log: verified sentences, thinned out by logSkipCount, and the
// notes the user types during the display.
#include <cstdint>
#include <string>

#include "gps/data_sources.h"
#include "gps/gps_channel.h"
#include "pc/dos/dos_codes.h"
#include "pc/dos/dos_files.h"
#include "pc/language/line_input.h"
#include "pc/machine.h"
#include "screen/screen_routines.h"
#include "state/shared_state.h"

namespace {
constexpr int kSeekNextNote = -1;

// One record of the log, in one write, so that it is in the file whole or
// not at all. On the first failed write logging stops and the log is closed
// with the records before it: going on would only lose more, unseen.
void WriteLogRecord(const std::string& record) {
  pc::DosFileSystem& dos = pc::Current().dos();
  const int error = dos.WriteLine(kGpsChannel, record);
  if (error == 0) return;
  shared.loggingActive = 0;
  dos.CloseChannel(kGpsChannel);
  ShowStatusMessage(error == pc::channel_error::kDiskFull ? "LOG FILE WRITE FAILED: DISK FULL"
                                                         : "LOG FILE WRITE FAILED: DEVICE I/O ERROR");
}

}  // namespace

void LogSentence(const std::string& rawSentence) {
  if (shared.loggingActive == 0) return;
  // Counted in int: with logSkipCount 32767 the 16-bit counter would wrap
  // before it could pass the count, and nothing more would be written.
  const int counter = shared.logSkipCounter + 1;
  if (counter > shared.logSkipCount) {
    // Each record reaches the system as it is written: a run that ends
    // abruptly keeps its log up to the last sentence.
    WriteLogRecord(rawSentence);
    shared.logSkipCounter = 0;
  } else {
    shared.logSkipCounter = static_cast<std::int16_t>(counter);
  }
}

void AskNote() {
  if (shared.loggingActive != 0) {
    ClearBottomRow();
    // A note record holds no comma: the input routine refuses one and asks again.
    std::string text = pc::InputLine(25, 1, "ENTER TEXT: ", pc::LineInputKind::kTextWithoutComma);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    shared.noteText = text;
    if (!text.empty()) WriteLogRecord(kNoteMarker + text);
  } else if (shared.replayActive != 0) {
    shared.noteSeek = kSeekNextNote;
  }
}
