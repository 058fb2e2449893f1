#include "host/program_help.h"

#include <cstdio>
#include <cstring>


namespace host {

namespace {

constexpr char kHelp[] =
    "usage: terrix [/L] [/P] [/N]\n"
    "       terrix --help | --version\n"
    "TERRIX, a moving-map display for a GPS receiver, in the current folder (drive C:).\n"
    "\n"
    "switches (anywhere in the command line, any letter case):\n"
    "  /L  16384-byte file buffers\n"
    "  /P  start with pointer colour 1\n"
    "  /N  offer no macro file\n"
    "  /A  in the map view (2B), change by itself to the calibrated map that holds a\n"
    "      position off the map shown\n"
    "\n"
    "environment settings:\n"
    "  TERRIX_VIDEO=window|headless|auto   the SDL window, or none (auto: a window when a display is there)\n"
    "  TERRIX_CLOCK=real|virtual           virtual: waits take no real time\n"
    "  TERRIX_KEYS=FILE                    a key script typed into the keyboard\n"
    "  TERRIX_SCREENSHOT=FILE.png          the screen as a PNG when the run ends\n"
    "  TERRIX_SNAPSHOTS=TICK:FILE.png,...  screenshots at clock ticks of the run\n"
    "  TERRIX_SCREENTEXT=FILE.txt          the text grid as UTF-8 when the run ends\n"
    "  TERRIX_TRACE=FILE                   one line for each thing shown or played\n"
    "  TERRIX_FONT=FILE.psf                the 8x8 console font\n"
    "  TERRIX_COM1 ... TERRIX_COM4=none|DEVICE|pty|tcp:HOST:PORT|gpsd:HOST[:PORT]|script:FILE\n"
    "                                      the receiver on a serial port\n"
    "  TERRIX_TALKER=GP                    a GNSS receiver's $GNRMC, $GNGGA ... read as $GPRMC, $GPGGA\n"
    "\n";

}  // namespace

int AnswerHelpOrVersion(int argc, char** argv, const char* version, const char* readmePath) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      std::printf("The README tells all of it: %s\n", readmePath);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("terrix %s\n", version);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
  }
  return -1;
}

}  // namespace host
