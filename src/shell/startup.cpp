/*
 * Brings the program from its command line to the main menu. The shared state is reset and filled
 * first, then the logo is shown if its file exists, then a macro file is selected unless /N is
 * given, and last the menu lines are built and the menu runs in text mode. Later steps work on
 * values that earlier ones stored, so the order matters.
 */
#include "shell/startup.h"

#include "maps/picture_loader.h"
#include "maps/pointer_shapes.h"
#include "pc/machine.h"
#include "pc/screen.h"
#include "shell/macro_files.h"
#include "shell/main_menu.h"
#include "shell/maker.h"
#include "shell/screen_routines.h"
#include "shell/shared_state.h"
#include "util/file_routines.h"
#include "util/keyboard_timer.h"
#include "util/text_routines.h"

namespace {

void ShowLogo() {
  pc::SetScreenMode(pc::ScreenMode::Graphics640x200);
  // The logo's two header lines are 13 bytes long, so its first picture line
  // begins at byte 14; it is never inverted.
  shared.mapLineIndex.assign(3, 0);
  shared.mapLineIndex[1] = 14;
  LoadMapWindow("LOGO.SYS", shared.mapLineIndex, 1, 0, 0);
  shared.bottomMessage = kMakerContactLine;
  ShowBottomLines();
  WaitTicks(72);
  // Leaves none of the logo's line offsets behind for a later map.
  shared.mapLineIndex.clear();
}

}  // namespace

bool HasSwitch(const std::string& commandLine, const char* name) {
  return FindText(1, commandLine, name) > 0;
}

void RunTerrix(const std::string& commandLine) {
  // Comes first, because anything stored in the shared state before this line would be lost.
  shared = SharedState{};
  pc::Current().SetCloseHandler([] { ExitTerrix(); });

  shared.fileBufferSize = HasSwitch(commandLine, "/L") ? 16384 : 512;
  shared.pixelAspect = 0.41666667f;
  SetFieldDelimiter(',');
  // Arrow shapes, key constants and units keep the defaults of the record.
  shared.logSkipCount = 0;
  shared.logSkipCounter = 0;
  shared.gpsPort = "COM1";
  shared.mapFileName.clear();
  shared.calibrationFileName.clear();
  shared.logFileName.clear();
  shared.gridShown = 0;
  shared.mapInverted = 0;
  shared.pointerColour = 0;
  shared.pointerShape = 5;
  if (HasSwitch(commandLine, "/P")) shared.pointerColour = 1;
  // Takes the shape number set to 5 above, so it must follow that assignment.
  BuildPointerShape(shared.hotSpotColumn, shared.hotSpotRow, shared.pointerBitmap, shared.pointerShape);
  shared.replayActive = 0;
  shared.loggingActive = 0;
  shared.traceShown = 0;
  shared.traceRadius = 1;
  shared.noteSeek = 0;
  shared.sentencePolicy = 3;

  if (FileExists("LOGO.SYS")) ShowLogo();

  shared.menuTop = 3;
  shared.menuColumn = 10;
  shared.macroActive = 0;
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
