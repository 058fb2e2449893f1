/*
 * Runs the text menu: a loop paints the lines, then reads keys until an action asks for a repaint.
 * DispatchMenuKey handles 5 and 6 itself and passes a group digit to RunMenuGroup, which waits for
 * a second key and calls the action found in the menu table. redrawMenu is the signal between
 * them: the loop clears it before painting, and a chosen entry or the help sets it to -1.
 * BuildMenuLines has to fill the shared lines before the loop starts.
 */
#include "menu/main_menu.h"

#include <cstring>

#include "pc/dos/dos_files.h"
#include "pc/dos/command_interpreter.h"
#include "pc/machine.h"
#include "pc/bios/screen.h"
#include "screen/list_picker.h"
#include "menu/macro_files.h"
#include "menu/menu_actions.h"
#include "screen/screen_routines.h"
#include "state/shared_state.h"
#include "util/file_routines.h"
#include "util/keyboard_timer.h"

namespace {

std::string RecordCountText(const char* fileName) {
  // The counts are taken once; a file that is missing or unreadable counts 0.
  std::string workBuffer(4096, ' ');
  int count = CountLines(fileName, workBuffer);
  return std::to_string(count < 0 ? 0 : count);
}

void RunMenuGroup(const MenuGroup& group) {
  shared.markRow = std::int16_t(shared.menuTop + group.markerOffset);
  MarkMenuRow();
  std::string key = UpperCaseKey(WaitForKey());
  // strchr also finds the NUL that closes the letters, so a NUL key is kept out here; it would
  // give an entry one past the last letter.
  const char* letter = key.size() == 1 && key[0] != '\0' ? std::strchr(group.letters, key[0]) : nullptr;
  if (letter == nullptr) {
    EraseMenuMark();
    return;
  }
  // Entry lines follow their group line directly: in group 2, at offset 6, the letter C is entry 2
  // and its mark goes to row menuTop + 9.
  int entry = int(letter - group.letters);
  shared.markRow = std::int16_t(shared.menuTop + group.markerOffset + 1 + entry);
  MarkMenuRow();
  // An entry without an action still reaches the redraw, so the menu comes back either way.
  if (MenuAction action = group.actions[entry]) action();
  shared.redrawMenu = -1;
}

}  // namespace

void BuildMenuLines() {
  // Item 0 of the list is an unused blank, so line i stands on row menuTop + i - 1. Adding or
  // moving a line also means changing this count, the markerOffset values of the groups and the 19
  // used for help.
  shared.menuLineCount = 21;
  shared.menuLines = {
      "",
      "1. SELECT",
      "   A. MAP",
      "   B. CITY (" + RecordCountText("CITIES.DAT") + "  RECORDS)",
      "   C. AIRPORT (" + RecordCountText("AIRPORTS.DAT") + "  RECORDS)",
      "   D. GPS DATA SOURCE",
      "   E. LOG FILE",
      "2. VIEW",
      "   A. MAP",
      "   B. MAP AND GPS DATA",
      "   C. CITY/AIRPORT AND GPS DATA",
      "   D. COASTLINES AND GPS DATA",
      "3. CALIBRATE",
      "   A. MAP",
      "4. PREFERENCES",
      "   A. MAP INVERSION",
      "   B. SHAPE OF POINTER",
      "   C. TRACE OF TRIP",
      "   D. DISPLAY UNITS",
      "   E. NMEA0183 SENTENCE",
      "5. HELP",
      "6. EXIT",
  };
}

void DispatchMenuKey(const std::string& key) {
  if (key.size() != 1) return;
  char digit = key[0];
  if (digit == '5') {
    shared.markRow = std::int16_t(shared.menuTop + 19);
    MarkMenuRow();
    ShowHelp();
  } else if (digit == '6') {
    ExitTerrix();
  } else if (const MenuGroup* group = FindMenuGroup(digit)) {
    RunMenuGroup(*group);
  }
}

void RunMainMenu() {
  for (;;) {
    shared.redrawMenu = 0;
    ShowTitleScreen();
    for (int i = 1; i <= shared.menuLineCount && std::size_t(i) < shared.menuLines.size(); ++i) {
      pc::WriteText(shared.menuTop + i - 1, shared.menuColumn, shared.menuLines[std::size_t(i)]);
    }
    while (shared.redrawMenu == 0) {
      // Fed before the read, so that ReadKey can find the macro's keys already in the keyboard
      // buffer.
      if (shared.macroActive) FeedMacroLine();
      std::string key = ReadKey();
      if (key.empty()) {
        // Nothing typed: let the machine sleep until a key or a tick, unless
        // a macro file still has lines to feed.
        if (!shared.macroActive) pc::Current().IdleUntilKey();
        continue;
      }
      DispatchMenuKey(key);
    }
  }
}

void ShowHelp() {
  ShowTitleScreen();
  // Unless both files are there the viewer is not started, and the menu is simply painted again.
  if (FileExists("READ.COM") && FileExists("TERRIX.HLP")) pc::RunCommandLine("READ TERRIX.HLP");
  shared.redrawMenu = -1;
}

void ExitTerrix() {
  pc::Current().dos().CloseAllChannels();
  shared.macroActive = 0;
  pc::SetScreenMode(pc::ScreenMode::Text80x25);
  pc::WriteText(1, 1, "Thank you for using TERRIX...");
  pc::Current().cga().SetCursor(2, 1, false);
  pc::EndProgram(0);
}
