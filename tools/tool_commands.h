#pragma once

// The subcommands of terrix-tool. Each lives in its own file, declares its entry
// here and registers itself with a ToolCommandRegistration at namespace scope,
// so adding one touches neither the dispatcher nor the other commands:
//
//   const ToolCommandRegistration kLog2Gpx{"log2gpx", "log2gpx [FILE]  ...", RunLog2GpxCommand};

// Entry of a subcommand: argv[0] is the subcommand's name, the rest its
// arguments. Returns the exit status (0 success, 1 failure, 2 bad usage).
using ToolCommandFunction = int (*)(int argc, char** argv);

struct ToolCommandRegistration {
  ToolCommandRegistration(const char* name, const char* usage, ToolCommandFunction run);
};

// Runs the subcommand named argv[0]; 2 with the list of commands when none matches.
int DispatchToolCommand(int argc, char** argv);

// decode [--units metric|statute|nautical] [--policy 1-4] [FILE]
// One CSV line per NMEA0183 input line: result,latitude,longitude,time,"summary".
int RunDecodeCommand(int argc, char** argv);

// make-logo OUT
// Draws the start-up logo (640x175) and writes it as a logo picture file.
int RunMakeLogoCommand(int argc, char** argv);
// png2cga IN.png OUT.CGA
// Turns a picture into a map picture file (lit where the picture is light).
int RunPng2CgaCommand(int argc, char** argv);
