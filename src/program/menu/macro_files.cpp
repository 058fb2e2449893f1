#include "menu/macro_files.h"

#include "pc/dos/dos_files.h"
#include "pc/machine.h"
#include "pc/bios/screen.h"
#include "screen/list_picker.h"
#include "screen/screen_routines.h"
#include "state/shared_state.h"
#include "util/file_routines.h"
#include "util/keyboard_timer.h"
#include "util/text_routines.h"

namespace {

constexpr int kMacroChannel = 3;
constexpr std::size_t kKeysPerLine = 15;  // what the keyboard buffer holds

void StopFeeding() {
  pc::Current().dos().CloseChannel(kMacroChannel);
  shared.macroActive = 0;
}

void EmptyKeyboardBuffer() {
  pc::Memory& memory = pc::Current().memory();
  memory.Write16(pc::bios::kDataSegment, pc::bios::kKeyboardTail,
                 memory.Read16(pc::bios::kDataSegment, pc::bios::kKeyboardHead));
}

}  // namespace

void SelectMacroFile() {
  shared.pickCount = std::int16_t(CountFiles("*.INI"));
  if (shared.pickCount == 0) return;
  pc::SetScreenMode(pc::ScreenMode::Text80x25);
  Chime(6);
  ShowTitleScreen();
  pc::WriteText(10, 1, "TERRIX HAS FOUND INI-FILES IN THE CURRENT");
  pc::WriteText(11, 1, "SUB-DIRECTORY. PLEASE SELECT THE APPROPRIATE");
  pc::WriteText(12, 1, "ONE FOR THIS SESSION (ESC=NONE)");
  WaitTicks(72);

  const std::string name = TrimBlanks(PickListedFile("*.INI", shared.pickCount));
  if (!name.empty()) {
    // A file listed a moment ago may still refuse to open (removed, no
    // permission): the menu then starts without a macro, as after Escape.
    if (pc::Current().dos().OpenChannel(kMacroChannel, name, pc::ChannelMode::Input, 512) == 0) {
      shared.macroActive = -1;
    }
  }
}

std::string MacroLineKeys(std::string line) {
  if (line.size() > kKeysPerLine) line.resize(kKeysPerLine);
  ReplaceChar(line, "<", "\r");
  // A NUL must be followed by its scan character; a cut (or the line's end)
  // can leave it alone, and a lone NUL would make the buffer's tail wrong.
  std::string keys;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\0') {
      if (i + 1 >= line.size()) break;
      keys += line[i];
      keys += line[++i];
    } else {
      keys += line[i];
    }
  }
  return keys;
}

void FeedMacroLine() {
  pc::DosFileSystem& dos = pc::Current().dos();
  if (dos.AtEnd(kMacroChannel)) {
    StopFeeding();
    return;
  }
  std::string line;
  if (dos.ReadLine(kMacroChannel, line) != 0) {
    StopFeeding();
    return;
  }
  std::string keys = MacroLineKeys(line);
  // The buffer holds exactly this line's keys afterwards, even when it has none.
  if (keys.empty()) {
    EmptyKeyboardBuffer();
  } else {
    StuffKeys(keys);
  }
}
