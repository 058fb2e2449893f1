#pragma once
#include <string>

// Screen routines shared by every menu and view.

// Text mode, cleared, with the title line.
void ShowTitleScreen();
// The title line only.
void ShowTitleLines();
// Moves the "*" choice marker from markedRow to markRow, then waits 9 ticks.
void MarkMenuRow();
// Erases the choice marker without setting a new one.
void EraseMenuMark();
// Shows "--> " and statusLine on row 25 with a chime, leaves it 36 ticks, blanks it.
void ShowStatus();
// Puts text into statusLine and shows it as ShowStatus does.
void ShowStatusMessage(const std::string& text);
// Time of day at the end of row 24 and bottomMessage over the whole of row 25.
void ShowBottomLines();
// 80 blanks on row 25.
void ClearBottomRow();
