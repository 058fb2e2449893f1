/*
 * Splits a command line into blank-separated words, checks the first against the names of the
 * built-in viewer and hands the second to ViewTextFile. The caller gets the viewer's result, or a
 * code for an unknown program or a missing file name. The one-argument form supplies the current
 * machine's files and a screen adapter; the other takes both from its caller.
 */
#include "pc/dos/command_interpreter.h"

#include <cstdint>

#include "pc/bios/bios_keyboard.h"
#include "pc/dos/dos_files.h"
#include "pc/dos/dos_names.h"
#include "pc/machine.h"
#include "pc/bios/screen.h"
#include "pc/dos/text_viewer.h"

namespace pc {

namespace {

constexpr int kUsageExitCode = 1;

// The viewer on the machine's text screen and BIOS keyboard.
class MachineViewerScreen : public ViewerScreen {
 public:
  void Clear() override {
    if (CurrentScreenMode() == ScreenMode::Text80x25) {
      ClearScreen();
    } else {
      SetScreenMode(ScreenMode::Text80x25);
    }
  }
  void WriteText(int row, int col, const std::string& text) override { pc::WriteText(row, col, text); }
  std::uint16_t WaitKey() override { return BiosWaitKey(); }
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The next word of a command line, from `at` on; `at` moves past it.
std::string NextWord(const std::string& line, std::size_t& at) {
  while (at < line.size() && IsBlank(line[at])) ++at;
  std::size_t start = at;
  while (at < line.size() && !IsBlank(line[at])) ++at;
  // At the end of the line this gives an empty word, which is how a missing argument shows.
  return line.substr(start, at - start);
}

bool IsViewerName(std::string program) {
  program = DosUpper(program);
  // "c:\read.com" loses "C:" and then "\" and so matches; "C:\DOS\READ" keeps its folder and does
  // not.
  if (program.size() >= 2 && program.compare(0, 2, "C:") == 0) program.erase(0, 2);
  if (!program.empty() && (program[0] == '\\' || program[0] == '/')) program.erase(0, 1);
  return program == "READ" || program == "READ.COM";
}

}  // namespace

int RunCommandLine(const std::string& commandLine, DosFileSystem& dos, ViewerScreen& screen) {
  std::size_t at = 0;
  std::string program = NextWord(commandLine, at);
  if (!IsViewerName(program)) return kBadCommand;
  std::string file = NextWord(commandLine, at);
  if (file.empty()) return kUsageExitCode;
  return ViewTextFile(dos, file, screen);
}

int RunCommandLine(const std::string& commandLine) {
  MachineViewerScreen screen;
  return RunCommandLine(commandLine, Current().dos(), screen);
}

}  // namespace pc
