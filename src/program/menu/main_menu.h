#pragma once
#include <string>

// Builds the 21 menu lines with the record counts of the place databases.
void BuildMenuLines();
// The main menu loop; returns only through exit.
[[noreturn]] void RunMainMenu();
// Handles one top-level key of the menu (a group digit, help or exit).
void DispatchMenuKey(const std::string& key);
// Help: the text viewer on TERRIX.HLP.
void ShowHelp();
// Exit: closes every file, leaves the closing line on the text screen, ends.
[[noreturn]] void ExitTerrix();
