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

// Runs the subcommand named argv[0] (its usage on standard output when its
// arguments hold --help); 2 with the list of commands when none matches.
int DispatchToolCommand(int argc, char** argv);

// decode [--units metric|statute|nautical] [--policy 1-4] [--talker GP] [FILE]
// One CSV line per NMEA0183 input line: result,latitude,longitude,time,"summary".
int RunDecodeCommand(int argc, char** argv);

// make-logo OUT
// Draws the start-up logo (640x175) and writes it as a logo picture file.
int RunMakeLogoCommand(int argc, char** argv);
// mkmap IN OUT.CGA [--bounds WEST,SOUTH,EAST,NORTH] [--invert] [--max-width N] [--title TEXT]
// Turns a picture GDAL reads into a map picture file, dithered to two colours
// (lit where the picture is light), and writes the calibration file OUT.RES
// when the picture is georeferenced. "png2cga" is another name for it.
int RunMkmapCommand(int argc, char** argv);

// make-trip ROUTE OUT.LOG [--start YYYY-MM-DDTHH:MM:SS] [--skip N]
// A log file of a trip along the route's points (LATITUDE LONGITUDE KNOTS
// ALTITUDE [NOTE] a line), from a receiver sending $GPRMC and $GPGGA once a
// second, with the notes typed at the points.
int RunMakeTripCommand(int argc, char** argv);
