#pragma once
#include <string>

#include "pc/devices/cga.h"

// The screen services the program calls: mode switches, clearing, text at a
// cell. They go through the current machine, so each is also traced.
namespace pc {

void SetScreenMode(ScreenMode mode);
ScreenMode CurrentScreenMode();
void ClearScreen();
// Text at row 1..25, column 1..80, in either mode.
void WriteText(int row, int column, const std::string& pcText);

}  // namespace pc
