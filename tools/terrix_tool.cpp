// terrix-tool: converters and decoders that reuse the program's own routines.
#include <cstdio>
#include <cstring>
#include <vector>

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

void PrintUsage(std::FILE* out) {
  std::fprintf(out, "usage: terrix-tool COMMAND [ARGUMENTS]\ncommands:\n");
  for (const ToolCommand& command : Commands()) std::fprintf(out, "  %s\n", command.usage);
}

}  // namespace

ToolCommandRegistration::ToolCommandRegistration(const char* name, const char* usage,
                                                 ToolCommandFunction run) {
  Commands().push_back(ToolCommand{name, usage, run});
}

int DispatchToolCommand(int argc, char** argv) {
  if (argc < 1) {
    PrintUsage(stderr);
    return 2;
  }
  if (std::strcmp(argv[0], "help") == 0 || std::strcmp(argv[0], "--help") == 0 ||
      std::strcmp(argv[0], "-h") == 0) {
    PrintUsage(stdout);
    return 0;
  }
  for (const ToolCommand& command : Commands()) {
    if (std::strcmp(argv[0], command.name) == 0) return command.run(argc, argv);
  }
  std::fprintf(stderr, "terrix-tool: unknown command '%s'\n", argv[0]);
  PrintUsage(stderr);
  return 2;
}

int main(int argc, char** argv) { return DispatchToolCommand(argc - 1, argv + 1); }
