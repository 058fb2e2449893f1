// The dispatcher of terrix-tool and terrix-tool-formats: each program runs
// the commands registered in it and hands every other to its partner.
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "state/maker.h"
#include "tool_arguments.h"
#include "tool_commands.h"

namespace {

struct ToolCommand {
  const char* name;
  const char* usage;
  ToolCommandFunction run;
};

// Built on first use, so registrations in any file and any order find it ready.
std::vector<ToolCommand>& Commands() {
  static std::vector<ToolCommand> commands;
  return commands;
}

void PrintCommands(std::FILE* out) {
  for (const ToolCommand& command : Commands()) std::fprintf(out, "  %s\n", command.usage);
}

// The commands that read other formats through GDAL are a second executable,
// terrix-tool-formats beside terrix-tool, so that the others start without
// loading GDAL. Each lists the other's commands with its own; empty when the
// other is not there.
std::string OtherToolPath(ToolProgram self) {
  const char* other = self == ToolProgram::Formats ? "terrix-tool" : "terrix-tool-formats";
  char executable[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", executable, sizeof executable - 1);
  if (length <= 0) return std::string();
  std::string path(executable, std::size_t(length));
  path = path.substr(0, path.rfind('/') + 1) + other;
  return ::access(path.c_str(), X_OK) == 0 ? path : std::string();
}

// Adds the other executable's commands to a usage text.
void PrintOtherCommands(std::FILE* out, ToolProgram self) {
  std::string path = OtherToolPath(self);
  if (path.empty()) return;
  std::fflush(out);
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(::fileno(out), 1);
    ::execl(path.c_str(), "terrix-tool", "--commands", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (child > 0) ::waitpid(child, nullptr, 0);
}

// The commands without GDAL first, wherever the list is printed.
void PrintAllCommands(std::FILE* out, ToolProgram self) {
  if (self == ToolProgram::Formats) {
    PrintOtherCommands(out, self);
    PrintCommands(out);
  } else {
    PrintCommands(out);
    PrintOtherCommands(out, self);
  }
}

void PrintUsage(std::FILE* out, ToolProgram self) {
  std::fprintf(out, "usage: terrix-tool COMMAND [ARGUMENTS]\ncommands:\n");
  PrintAllCommands(out, self);
  std::fprintf(out, "       terrix-tool COMMAND --help   (the usage of one command)\n"
                    "       terrix-tool --version\n");
}

}  // namespace

ToolCommandRegistration::ToolCommandRegistration(const char* name, const char* usage,
                                                 ToolCommandFunction run) {
  Commands().push_back(ToolCommand{name, usage, run});
}

int DispatchToolCommand(int argc, char** argv, ToolProgram self) {
  if (argc < 1) {
    PrintUsage(stderr, self);
    return 2;
  }
  if (std::strcmp(argv[0], "help") == 0 || std::strcmp(argv[0], "--help") == 0 ||
      std::strcmp(argv[0], "-h") == 0) {
    PrintUsage(stdout, self);
    return 0;
  }
  if (std::strcmp(argv[0], "--version") == 0) {
    std::printf("terrix-tool %s\n", kVersion);
    return 0;
  }
  if (std::strcmp(argv[0], "--commands") == 0) {
    PrintCommands(stdout);
    return 0;
  }
  for (const ToolCommand& command : Commands()) {
    if (std::strcmp(argv[0], command.name) != 0) continue;
    // Every command answers --help the same way, before it reads anything else.
    if (tool_arguments::AsksForHelp(argc, argv)) return tool_arguments::PrintUsage(command.usage);
    return command.run(argc, argv);
  }
  std::string formatsTool = self == ToolProgram::Plain ? OtherToolPath(self) : std::string();
  if (!formatsTool.empty()) {
    std::vector<char*> arguments{formatsTool.data()};
    arguments.insert(arguments.end(), argv, argv + argc);
    arguments.push_back(nullptr);
    ::execv(formatsTool.c_str(), arguments.data());
  }
  std::fprintf(stderr, "terrix-tool: unknown command '%s'\n", argv[0]);
  PrintUsage(stderr, self);
  return 2;
}
