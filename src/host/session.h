#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/screen/headless_frontend.h"
#include "host/receivers/serial_setup.h"

namespace host {

// How one run of the program is set up: where drive C: is, the screen, the
// clock, scripted input and what is written when the run ends.
struct SessionOptions {
  enum class Video { kAuto, kWindow, kHeadless };

  std::string folder = ".";    // the current directory of drive C:
  std::string commandLine;     // the DOS command tail
  Video video = Video::kAuto;
  bool virtualClock = false;
  std::string keysFile;        // a key script file
  std::string keysText;        // or the script itself
  std::string screenshotPath;  // PNG of the screen at the end
  std::string snapshots;       // "TICK:FILE.png,...": screenshots at ticks of the run
  std::string screenTextPath;  // the 25 text rows at the end, UTF-8
  std::string tracePath;       // one line per thing shown or played
  std::string fontPath;        // PSF console font; empty: look for one
  bool printTextScreen = false;  // the last text screen on standard output
  SerialOptions serial;          // what each COM port is connected to
};

struct SessionResult {
  int status = 0;
  std::string error;                  // why the run could not start
  std::vector<std::string> textRows;  // 25 rows, UTF-8, trailing blanks removed
  std::vector<std::uint8_t> pixels;   // 640x200, 0/1
  std::vector<Tone> tones;            // headless runs only
};

using ProgramEntry = std::function<void(const std::string& commandLine)>;

// Runs the program on a new machine until it ends.
SessionResult RunSession(const SessionOptions& options, const ProgramEntry& program);

// Reads every setting of the environment, in this one place: TERRIX_VIDEO,
// TERRIX_CLOCK, TERRIX_KEYS, TERRIX_SCREENSHOT, TERRIX_SCREENTEXT,
// TERRIX_SNAPSHOTS, TERRIX_TRACE, TERRIX_FONT, TERRIX_COM1..4, TERRIX_TALKER,
// TERRIX_AUTO_GPSD and TERRIX_AUTO_DEVICES; false with a message on a bad value.
bool ReadEnvironment(SessionOptions& options, std::string& error);

}  // namespace host
