/*
 * Writes the fixed parts of the screens: title, choice mark, status line and bottom rows. Apart
 * from the title and the time, texts and positions come from the shared state, so they must be set
 * before the call.
 */
#include "screen/screen_routines.h"

#include <string>

#include "pc/bios/screen.h"
#include "pc/dos/time_of_day.h"
#include "state/maker.h"
#include "state/shared_state.h"
#include "util/keyboard_timer.h"

void ShowTitleScreen() {
  pc::SetScreenMode(pc::ScreenMode::Text80x25);
  ShowTitleLines();
}

void ShowTitleLines() {
  pc::WriteText(1, 1, kTitleLine);
  pc::WriteText(1, 61, kMakerNotice);
}

void MarkMenuRow() {
  // A markedRow of 0 means that no mark stands on the screen.
  if (shared.markedRow > 0) pc::WriteText(shared.markedRow, shared.menuColumn - 2, " ");
  shared.markedRow = shared.markRow;
  pc::WriteText(shared.markedRow, shared.menuColumn - 2, "*");
  WaitTicks(9);
}

void EraseMenuMark() {
  if (shared.markedRow > 0) pc::WriteText(shared.markedRow, shared.menuColumn - 2, " ");
  shared.markedRow = 0;
}

void ShowStatus() {
  pc::WriteText(25, 1, "--> " + shared.statusLine);
  Chime(8);
  WaitTicks(36);
  SetStatusLine("");
  pc::WriteText(25, 1, shared.statusLine);
}

void ShowStatusMessage(const std::string& text) {
  SetStatusLine(text);
  ShowStatus();
}

void ShowBottomLines() {
  std::string time = pc::TimeOfDayText();
  // Right-aligned: a time of 8 characters starts at column 73 and ends at column 80.
  pc::WriteText(24, 81 - int(time.size()), time);
  // The padding stays in shared.bottomMessage; without it a shorter text would leave the end of
  // the old one standing.
  if (shared.bottomMessage.size() < 80) shared.bottomMessage.resize(80, ' ');
  pc::WriteText(25, 1, shared.bottomMessage);
}

void ClearBottomRow() { pc::WriteText(25, 1, std::string(80, ' ')); }
