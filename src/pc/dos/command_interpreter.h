#pragma once
#include <string>

namespace pc {

class DosFileSystem;
struct ViewerScreen;

// What the command interpreter answers for a program it does not know
// ("Bad command or file name"); nothing is shown.
inline constexpr int kBadCommand = -1;

// The system's command interpreter, as far as the program needs one: it runs
// the built-in text viewer READ ("READ FILE", also as READ.COM, with or
// without "C:" and "\") and knows no other program. Gives the program's exit
// code: 0 after the user left the viewer, 1 without a file name, the DOS error
// when the file could not be read; kBadCommand for any other command.
// This form shows the viewer on the current machine's screen.
int RunCommandLine(const std::string& commandLine);
int RunCommandLine(const std::string& commandLine, DosFileSystem& dos, ViewerScreen& screen);

}  // namespace pc
