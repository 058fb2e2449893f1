#pragma once
#include <string>

namespace host {

// Which folder a run takes for drive C:. A program started from a desktop
// menu has no folder of its own, and drive C: must be writable for logs and
// calibrations: "--user-folder" gives it the user's own, "--demo" a copy of
// the installed demo folder there.
enum class StartFolder {
  kCurrent,  // the current folder, as a DOS program runs
  kUser,     // --user-folder: $XDG_DATA_HOME/terrix (~/.local/share/terrix)
  kDemo,     // --demo: the demo folder within it
};

// The choice the whole arguments "--user-folder" and "--demo" make (the last
// one given counts), and the command line without them: the DOS command tail,
// scanned for its switches anywhere.
struct StartArguments {
  StartFolder folder = StartFolder::kCurrent;
  std::string commandTail;
};
StartArguments ReadStartArguments(int argc, char** argv);

// The user's own folder: $XDG_DATA_HOME/terrix when that is an absolute path,
// else $HOME/.local/share/terrix, as the XDG base directories say. Empty when
// neither is set.
std::string UserDataFolder();

// Copies each file of the folder `demo` that `target` does not have yet,
// making `target` where it is missing. A file already there is never
// replaced, so a demo file the user changed stays as it is. False, with the
// reason, when a copy fails.
bool CopyMissingFiles(const std::string& demo, const std::string& target, std::string& error);

// The folder a run with this choice starts in, made (and for the demo filled)
// as needed: "." for the current folder. A new user folder gets the demo's
// logo and help text, where it has none. False, with the reason, when it
// cannot be.
bool PrepareStartFolder(StartFolder choice, std::string& folder, std::string& error);

}  // namespace host
