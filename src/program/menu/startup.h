#pragma once
#include <string>

// Start-up: every field of the shared state to its default, the switches
// "/L", "/P", "/N" and "/A" found anywhere in the command line, the logo, the offer
// of a macro file, the menu lines; then the main menu, until exit.
[[noreturn]] void RunTerrix(const std::string& commandLine);

// Whether a switch's two characters occur anywhere in the command line (any case).
bool HasSwitch(const std::string& commandLine, const char* name);
