#include "menu/startup.h"

#include "maps/picture_format.h"
#include "maps/picture_loader.h"
#include "maps/pointer_shapes.h"
#include "pc/machine.h"
#include "pc/bios/screen.h"
#include "menu/macro_files.h"
#include "menu/main_menu.h"
#include "state/maker.h"
#include "screen/screen_routines.h"
#include "state/shared_state.h"
#include "util/file_routines.h"
#include "util/keyboard_timer.h"
#include "util/text_routines.h"

namespace {

void ShowLogo() {
  pc::SetScreenMode(pc::ScreenMode::Graphics640x200);
  // The logo's header has a fixed length, so its first picture line needs no
  // index; it is never inverted.
  shared.mapLineIndex.assign(3, 0);
  shared.mapLineIndex[1] = kLogoFirstLinePosition;
  LoadMapWindow("LOGO.SYS", shared.mapLineIndex, 1, 0, 0);
  shared.bottomMessage = kMakerContactLine;
  ShowBottomLines();
  WaitTicks(72);
  shared.mapLineIndex.clear();
}

}  // namespace

bool HasSwitch(const std::string& commandLine, const char* name) {
  return FindText(1, commandLine, name) > 0;
}

void RunTerrix(const std::string& commandLine) {
  // Every field starts from the record's defaults, the one place that holds
  // them; here only what the command line changes is set on top.
  shared = SharedState{};
  pc::Current().SetCloseHandler([] { ExitTerrix(); });

  if (HasSwitch(commandLine, "/L")) shared.fileBufferSize = kLargeFileBufferBytes;
  SetFieldDelimiter(',');
  if (HasSwitch(commandLine, "/P")) shared.pointerColour = 1;
  if (HasSwitch(commandLine, "/A")) shared.autoMapChange = 1;
  BuildPointerShape(shared.hotSpotColumn, shared.hotSpotRow, shared.pointerBitmap, shared.pointerShape);

  if (FileExists("LOGO.SYS")) ShowLogo();

  if (HasSwitch(commandLine, "/N")) {
    ClearBottomRow();
  } else {
    SelectMacroFile();
  }

  SetStatusLine("--> PLEASE WAIT ...");
  pc::WriteText(25, 1, shared.statusLine);
  shared.markedRow = 0;
  BuildMenuLines();

  pc::SetScreenMode(pc::ScreenMode::Text80x25);
  RunMainMenu();
}
