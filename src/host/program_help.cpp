/*
 * Answers a command line that asks for the help text or the version, and otherwise leaves it
 * alone. The arguments are taken from left to right and the first one recognised decides the
 * answer, so nothing after it is looked at. The help is a fixed text followed by one closing
 * sentence, whose wording depends on whether the README can be found. Output goes through stdio's
 * buffer, and the final flush decides the exit status.
 */
#include "host/program_help.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "host/installed_parts.h"

namespace host {

namespace {

// The adjacent literals join into one string. It goes out through fputs, not as a printf format,
// so a percent sign added here would need no doubling. The empty line at the end sets off the
// README sentence printed after it.
constexpr char kHelp[] =
    "usage: terrix [--demo | --user-folder] [/L] [/P] [/N] [/A]\n"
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
    "options (whole arguments only):\n"
    "  --demo         copy the installed demo folder into ~/.local/share/terrix/demo (never over a\n"
    "                 file that is there) and start there\n"
    "  --user-folder  start in ~/.local/share/terrix ($XDG_DATA_HOME/terrix), made on first start\n"
    "  -h, --help     this text\n"
    "  --version      the version\n"
    "\n"
    "environment settings:\n"
    "  TERRIX_VIDEO=window|fullscreen|headless|auto\n"
    "                                      the SDL window (fullscreen: filling the screen; Alt+Enter\n"
    "                                      or F11 switches), or none; auto: a window when a display is there\n"
    "  TERRIX_CLOCK=real|virtual           virtual: waits take no real time\n"
    "  TERRIX_KEYS=FILE                    a key script typed into the keyboard\n"
    "  TERRIX_SCREENSHOT=FILE.png          the screen as a PNG when the run ends\n"
    "  TERRIX_SNAPSHOTS=TICK:FILE.png,...  screenshots at clock ticks of the run\n"
    "  TERRIX_SCREENTEXT=FILE.txt          the text grid as UTF-8 when the run ends\n"
    "  TERRIX_TRACE=FILE                   one line for each thing shown or played\n"
    "  TERRIX_FONT=FILE.psf                the 8x8 console font\n"
    "  TERRIX_COM1 ... TERRIX_COM4         the receiver on a serial port (COM1, COM2: there, nothing connected):\n"
    "      none                            the port is not there at all\n"
    "      auto                            the first receiver found: a gpsd, else a serial device\n"
    "      DEVICE                          a serial device (/dev/ttyUSB0) at the speed found by listening\n"
    "      DEVICE@RATE                     the device at a fixed speed (/dev/ttyUSB0@9600)\n"
    "      pty                             a new pseudo-terminal, whose name is printed\n"
    "      tcp:HOST:PORT                   a TCP stream of NMEA\n"
    "      gpsd:HOST[:PORT]                a running gpsd's NMEA (port 2947 unless given)\n"
    "      script:FILE                     scripted receiver output, lines TICK TEXT\n"
    "  TERRIX_TALKER=GP|off                GP (default): a GNSS receiver's $GNRMC, $GNGGA ... read as\n"
    "                                      $GPRMC, $GPGGA; off: as the receiver sends them\n"
    "  TERRIX_AUTO_DEVICES=PATTERN ...     where auto looks for serial devices, in place of\n"
    "                                      /dev/serial/by-id/* /dev/ttyACM* /dev/ttyUSB*\n"
    "  TERRIX_AUTO_GPSD=HOST:PORT|none     the gpsd auto asks first, in place of localhost:2947\n"
    "\n";

}  // namespace

// Starts at 1 because argv[0] is the program's own name. With "--version --help" only the version
// is printed.
int AnswerHelpOrVersion(int argc, char** argv, const char* version) {
  for (int i = 1; i < argc; ++i) {
    // strcmp wants the exact spelling, letter case included: "--HELP" and "--helpful" both pass
    // by.
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      const std::string readme = FindInstalledPart(InstalledPart::kDocument, "README.md");
      // An empty path means no README was found, so the sentence then names none.
      if (readme.empty()) {
        std::printf("The README tells all of it, and the manual page terrix(1).\n");
      } else {
        std::printf("The README tells all of it: %s; and the manual page terrix(1).\n", readme.c_str());
      }
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("terrix %s\n", version);
      // The result of printf is not looked at; a failure shows when the buffer is flushed. With
      // standard output sent to /dev/full, the short line is still in the buffer here, the flush
      // fails and the status is 1.
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
  }
  // Cannot be mistaken for an answer, whose status is 0 or 1. Arguments not recognised here, such
  // as "--demo" or "/L", end up here without a message.
  return -1;
}

}  // namespace host
