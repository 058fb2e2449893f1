#pragma once
#include <string>

// Keystroke macro files ("*.INI"): one line of keys per menu action.

// Offers the "*.INI" files of the current directory; opens the chosen one as
// file number 3 and sets macroActive.
void SelectMacroFile();
// Puts the next line of the macro file into the keyboard buffer (or closes the
// file at its end). Run by the menu loop before each key it reads.
void FeedMacroLine();
// The keys of one macro line: cut to 15 characters, "<" as Enter, and never
// ending in a NUL without its scan character.
std::string MacroLineKeys(std::string line);
