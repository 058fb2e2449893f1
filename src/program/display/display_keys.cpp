#include "display/display_keys.h"

#include <cstdint>
#include <string>

#include "display/page_requests.h"
#include "gps/data_sources.h"
#include "gps/nmea_parser.h"
#include "pc/bios/screen.h"
#include "state/shared_state.h"
#include "util/keyboard_timer.h"

namespace {

// The help screen's lines, in the order the screen lists them.
const char* const kHelpLines[] = {
    "Active keys during GPS data display",
    "U, u and up arrow: Current location at top (MAP)",
    "D, d and down arrow: Current location at bottom (MAP)",
    "L, l and left arrow: Current location at left (MAP)",
    "R, r and right arrow: Current location at right (MAP)",
    "C, c: Current location at center (MAP)",
    "G, g: Overlay distance grid (toggles on/off) (MAP)",
    "I, i: Invert map display (toggles yes/no)",
    "T, t: Initialize TRIPMATE (R)",
    "N, n: Input (display) next text while logging (replaying)",
    "P, p: Toggles pointer color",
    "H, h: Show this text",
    "F, f: No delays during replay",
    "S, s: 2 second delay during replay",
    "+: Decrease delays in steps of 1/18th seconds during replay",
    "-: Increase delays in steps of 1/18th seconds during replay",
    "SPACEBAR: Halt/Re-start program execution",
    "ENTER: Toggle GPS-sentence selection",
    "",
    "(Press any key to continue)",
};

void Toggle(std::int16_t& flag) { flag = std::int16_t(1 - flag); }

bool IsLetter(const std::string& key, char upper) {
  return key.size() == 1 && (key[0] == upper || key[0] == char(upper - 'A' + 'a'));
}

// The map window is painted afresh at the next accepted fix.
void ForceRepaint() {
  shared.shownMapLineOffset = -1;
  shared.pageRequest = kReloadWindow;
}

}  // namespace

void ShowDisplayHelp() {
  pc::ClearScreen();
  int row = 1;
  for (const char* line : kHelpLines) pc::WriteText(row++, 1, line);
  WaitForKey();
  pc::ClearScreen();
  // The screen stays empty until the next fix repaints window, title and grid.
  ForceRepaint();
}

std::string HaltDisplay() {
  // The key that ends the halt is used up, Escape included, so it never ends
  // the display.
  return WaitForKey();
}

void HandleDisplayKey(const std::string& key) {
  // Taken on every pass, so that a note's halt never lingers to a later key.
  const NoteHalt noteHalt = TakeNoteHalt();
  if (key.empty()) return;
  if (key == " " && noteHalt.stuffed) {
    // A halt the replay made at a note: at pace F one comes every few passes,
    // so Escape must end the display here or it could hardly be left at all.
    // A key typed while the note chimed has ended the halt already.
    const std::string ending = noteHalt.typedKey.empty() ? HaltDisplay() : noteHalt.typedKey;
    if (ending == shared.keyEsc) shared.lastKey = shared.keyEsc;
    return;
  }
  if (IsLetter(key, 'L') || key == shared.keyLeft) {
    shared.pageRequest = kPositionAtLeft;
  } else if (IsLetter(key, 'R') || key == shared.keyRight) {
    shared.pageRequest = kPositionAtRight;
  } else if (IsLetter(key, 'U') || key == shared.keyUp) {
    shared.pageRequest = kPositionAtTop;
  } else if (IsLetter(key, 'D') || key == shared.keyDown) {
    shared.pageRequest = kPositionAtBottom;
  } else if (IsLetter(key, 'C')) {
    shared.pageRequest = kCentreOnPosition;
  } else if (IsLetter(key, 'T')) {
    SendTripmateInit();
  } else if (IsLetter(key, 'I')) {
    Toggle(shared.mapInverted);
    // The pointer changes with the map so that it stays visible on it.
    Toggle(shared.pointerColour);
    ForceRepaint();
  } else if (IsLetter(key, 'G')) {
    Toggle(shared.gridShown);
    ForceRepaint();
  } else if (IsLetter(key, 'N')) {
    AskNote();
  } else if (IsLetter(key, 'P')) {
    Toggle(shared.pointerColour);
  } else if (IsLetter(key, 'H')) {
    if (shared.displayMode == kMapView) ShowDisplayHelp();
  } else if (IsLetter(key, 'F') || IsLetter(key, 'S') || key == "+" || key == "-") {
    AdjustReplayDelay(key);
  } else if (key == " ") {
    HaltDisplay();
  } else if (key == shared.keyEnter) {
    ToggleSentencePolicy();
  }
}
