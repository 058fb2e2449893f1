// TERRIX: sets up the host (window or headless, clock, scripted input) and runs
// the program on the emulated PC in the current directory.
#include <cstdio>
#include <string>

#include "host/program_help.h"
#include "host/session.h"
#include "host/start_folder.h"
#include "menu/startup.h"
#include "state/maker.h"

int main(int argc, char** argv) {
  if (const int status = host::AnswerHelpOrVersion(argc, argv, kVersion); status >= 0) return status;
  host::SessionOptions options;
  std::string error;
  if (!host::ReadEnvironment(options, error)) {
    std::fprintf(stderr, "terrix: %s\n", error.c_str());
    return 2;
  }
  // The rest of the command line is the DOS command tail, read only for its switches.
  const host::StartArguments arguments = host::ReadStartArguments(argc, argv);
  options.commandLine = arguments.commandTail;
  if (!host::PrepareStartFolder(arguments.folder, options.folder, error)) {
    std::fprintf(stderr, "terrix: %s\n", error.c_str());
    return 2;
  }
  options.printTextScreen = true;
  host::SessionResult result = host::RunSession(options, [](const std::string& commandLine) {
    RunTerrix(commandLine);
  });
  if (!result.error.empty()) std::fprintf(stderr, "terrix: %s\n", result.error.c_str());
  return result.status;
}
