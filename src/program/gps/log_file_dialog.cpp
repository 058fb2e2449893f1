// Menu entry 1E: a new log file for the verified sentences and the notes.
#include <cstdint>
#include <string>

#include "gps/data_sources.h"
#include "gps/gps_channel.h"
#include "pc/dos/dos_files.h"
#include "pc/language/line_input.h"
#include "pc/machine.h"
#include "pc/language/number_text.h"
#include "screen/screen_routines.h"
#include "state/shared_state.h"
#include "util/file_routines.h"
#include "util/text_routines.h"

namespace {

constexpr int kLogFileEntry = 5;  // rows below menuTop
constexpr int kPromptRow = 25;

void WarnNotUseable() { ShowStatusMessage("WARNING: LOG FILE NOT USEABLE"); }

// True when the log file was created and is open for writing.
bool CreateLogFile(const std::string& name) {
  if (IsValidPath(name) == 0) {
    WarnNotUseable();
    return false;
  }
  pc::DosFileSystem& dos = pc::Current().dos();
  // An existing file is never overwritten, nor anything else of that name
  // (a folder, a dangling link) used to make one.
  if (FileExists(name) != 0 || dos.NameTaken(name)) {
    ShowStatusMessage("LOG FILE EXISTS ALREADY");
    WarnNotUseable();
    return false;
  }
  shared.replayActive = 0;
  dos.CloseChannel(kGpsChannel);
  if (dos.OpenNewChannel(kGpsChannel, name, pc::DosFileSystem::kDefaultChannelBuffer) != 0) {
    // The channel was closed for the new file, so an earlier log has ended too.
    shared.loggingActive = 0;
    WarnNotUseable();
    return false;
  }
  shared.logFileName = name;
  shared.loggingActive = -1;
  return true;
}

void AskRecordsToSkip() {
  const std::string typed =
      pc::InputLine(kPromptRow, 1, "ENTER NUMBER OF RECORDS TO SKIP: ", pc::LineInputKind::kWholeNumber16);
  int count = pc::RoundToInt16(pc::NumericValue(typed));
  if (count < 0) count = 0;
  shared.logSkipCount = static_cast<std::int16_t>(count);
  // So that the first verified sentence is written.
  shared.logSkipCounter = shared.logSkipCount;
}

}  // namespace

void SelectLogFile() {
  shared.markRow = static_cast<std::int16_t>(shared.menuTop + kLogFileEntry);
  MarkMenuRow();
  const std::string typed = pc::InputLine(kPromptRow, 1, "ENTER NAME OF LOG FILE (ENTER FOR NONE): ",
                                          pc::LineInputKind::kTextWithoutComma);
  ClearBottomRow();
  // The extension is always added: a name typed with its own gets a second
  // one, which the path check refuses.
  const std::string name = TrimBlanks(typed) + ".LOG";
  // Nothing typed: the log, the replay and logFileName stay as they were.
  if (name != ".LOG" && CreateLogFile(name)) AskRecordsToSkip();
  shared.redrawMenu = -1;
}
