#pragma once

// The subcommands of terrix-tool. Each lives in a folder of its own and
// registers itself with a ToolCommandRegistration at namespace scope, so
// adding one touches neither the dispatcher nor the other commands:
//
//   int RunSearchCommand(int argc, char** argv) { ... }
//   const ToolCommandRegistration kSearch{"search", kUsage, RunSearchCommand};

// Entry of a subcommand: argv[0] is the subcommand's name, the rest its
// arguments. Returns the exit status (0 success, 1 failure, 2 bad usage).
using ToolCommandFunction = int (*)(int argc, char** argv);

struct ToolCommandRegistration {
  ToolCommandRegistration(const char* name, const char* usage, ToolCommandFunction run);
};

// Which of the two programs is running: terrix-tool, whose commands start
// without GDAL, or terrix-tool-formats, the commands that read other formats
// through it. Each runs its own commands and lists its partner's with them.
enum class ToolProgram { Plain, Formats };

// Runs the subcommand named argv[0] (its usage on standard output when its
// arguments hold --help); 2 with the list of commands when none matches. A
// command of the partner program is run there.
int DispatchToolCommand(int argc, char** argv, ToolProgram self);

// A program's main: DispatchToolCommand on the arguments after the program's
// name, with what every command shares around it: its temporary files go
// when SIGINT, SIGTERM or SIGHUP ends it, and memory that runs out ends it
// with one line and status 1.
int RunToolProgram(int argc, char** argv, ToolProgram self);
