#pragma once

// The menu's entries, by group and letter. An entry whose action is not part
// of this build is left empty; choosing it returns to the menu.
using MenuAction = void (*)();

struct MenuGroup {
  char digit;
  int markerOffset;        // rows below menuTop of the group line
  const char* letters;     // entry letters, in order
  MenuAction actions[5];   // one per letter
};

// Groups 1 to 4 of the main menu.
const MenuGroup* FindMenuGroup(char digit);
