/*
 * Runs one program on an emulated machine and gathers what it leaves behind. ReadEnvironment fills
 * the options; RunSession then picks the clock and front end, connects ports, font, trace, keys
 * and screenshots to the machine, calls the program, and writes the final screen and files. A
 * setup error is kept in the result and skips the program, while a failed output is only noted and
 * turns a status of 0 into 1 at the end. The machine is the current one from its creation until
 * just before the return.
 */
#include "host/session.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "host/clocks.h"
#include "host/charset/cp437.h"
#include "host/automation/key_script.h"
#include "host/output_file.h"
#include "host/screen/png_image.h"
#include "host/screen/psf_font.h"
#include "host/receivers/serial_setup.h"
#include "host/automation/scheduled_screenshots.h"
#include "host/window/sdl_frontend.h"
#include "pc/devices/cga.h"
#include "pc/dos/dos_files.h"
#include "pc/machine.h"
#include "pc/trace_log.h"

namespace host {

namespace {

// An unset variable and an empty one read the same here.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::vector<std::string> TextRowsOf(const pc::Cga& cga) {
  std::vector<std::string> rows;
  for (int row = 1; row <= pc::kTextRows; ++row) {
    std::string text = cga.TextRow(row);
    // A blank row finds nothing and gets npos; adding 1 wraps to 0, so the whole row is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(PcToUtf8(text));
  }
  return rows;
}

bool WriteTextRows(const std::string& path, const std::vector<std::string>& rows, std::string& error) {
  std::string text;
  for (const std::string& row : rows) text += row + '\n';
  return WriteOutputFile(path, text, error);
}

// False when standard output refused the text (a full disk, /dev/full).
bool PrintTextScreen(const std::vector<std::string>& rows) {
  // Only blank rows at the bottom are dropped: text in rows 1 and 3 alone prints three lines, the
  // second one empty.
  std::size_t used = rows.size();
  while (used > 0 && rows[used - 1].empty()) --used;
  for (std::size_t i = 0; i < used; ++i) std::printf("%s\n", rows[i].c_str());
  // The flush brings out errors of text still buffered, and ferror those of the printf calls
  // before it.
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}

// Says on standard error that an output file could not be written.
void ReportOutputFailure(const std::string& what, const std::string& error) {
  std::fprintf(stderr, "terrix: cannot write the %s: %s\n", what.c_str(), error.c_str());
}

bool DisplayThere() { return !Environment("DISPLAY").empty() || !Environment("WAYLAND_DISPLAY").empty(); }

std::unique_ptr<pc::Frontend> MakeFrontend(SessionOptions::Video video) {
  if (video == SessionOptions::Video::kHeadless) return nullptr;
  // Only kAuto relies on the display variables; kWindow goes on to try SDL even when neither is
  // set.
  if (video == SessionOptions::Video::kAuto && !DisplayThere()) return nullptr;
  return MakeSdlFrontend("TERRIX");
}

// Without a window the keys can only come from a script: a run with neither
// would wait for ever for its first key.
std::string NoWindowAdvice() {
  return std::string(DisplayThere() ? "no window could be opened" : "no display to open a window on") +
         "; to run without a window, set TERRIX_VIDEO=headless and give the keys to type in a key script "
         "(TERRIX_KEYS=FILE, see the README)";
}

}  // namespace

bool ReadEnvironment(SessionOptions& options, std::string& error) {
  // Unset and "auto" both leave options.video as the caller set it.
  std::string video = Environment("TERRIX_VIDEO");
  if (video == "headless") {
    options.video = SessionOptions::Video::kHeadless;
  } else if (video == "window" || video == "sdl") {
    options.video = SessionOptions::Video::kWindow;
  } else if (!video.empty() && video != "auto") {
    error = "TERRIX_VIDEO must be window, headless or auto, not " + video;
    return false;
  }
  std::string clock = Environment("TERRIX_CLOCK");
  if (clock == "virtual") {
    options.virtualClock = true;
  } else if (!clock.empty() && clock != "real") {
    error = "TERRIX_CLOCK must be real or virtual, not " + clock;
    return false;
  }
  // From here on the values are assigned even when unset, so an empty variable replaces what the
  // options held before.
  options.keysFile = Environment("TERRIX_KEYS");
  options.screenshotPath = Environment("TERRIX_SCREENSHOT");
  options.snapshots = Environment("TERRIX_SNAPSHOTS");
  options.screenTextPath = Environment("TERRIX_SCREENTEXT");
  options.tracePath = Environment("TERRIX_TRACE");
  options.fontPath = Environment("TERRIX_FONT");
  for (int number = 1; number <= 4; ++number) {
    // TERRIX_COM1 goes to index 0 and TERRIX_COM4 to index 3.
    options.serial.backEnds[std::size_t(number - 1)] = Environment(("TERRIX_COM" + std::to_string(number)).c_str());
  }
  options.serial.receivers.talker = Environment("TERRIX_TALKER");
  // The raw getenv pointers let an unset variable (null) reach FromSettings as something other
  // than an empty one.
  options.serial.receivers.autoPlaces =
      ReceiverPlaces::FromSettings(std::getenv("TERRIX_AUTO_GPSD"), std::getenv("TERRIX_AUTO_DEVICES"));
  return true;
}

SessionResult RunSession(const SessionOptions& options, const ProgramEntry& program) {
  SessionResult result;
  std::unique_ptr<pc::Clock> clock;
  if (options.virtualClock) {
    clock = std::make_unique<VirtualClock>();
  } else {
    clock = std::make_unique<RealClock>();
  }
  HeadlessFrontend headless;
  std::unique_ptr<pc::Frontend> window = MakeFrontend(options.video);
  const bool scripted = !options.keysFile.empty() || !options.keysText.empty();
  // No window is expected for kHeadless; in the other modes the run goes on only if a script
  // supplies the keys.
  if (!window && options.video != SessionOptions::Video::kHeadless) {
    if (!scripted) {
      result.status = 2;
      result.error = NoWindowAdvice();
      return result;
    }
    // The automatic mode without a display runs its script headless without a notice, as no window
    // was tried.
    if (options.video == SessionOptions::Video::kWindow || DisplayThere()) {
      std::fprintf(stderr, "terrix: no window could be opened; running headless\n");
    }
  }
  pc::Frontend& frontend = window ? *window : static_cast<pc::Frontend&>(headless);

  // The machine gets the clock and front end by reference. Locals are destroyed in reverse order,
  // so those two must be declared before it to outlive it.
  pc::Machine machine(*clock, frontend, options.folder);
  pc::Clock* clockForTones = clock.get();
  headless.SetTimeSource([clockForTones] { return clockForTones->Now(); });
  pc::SetCurrent(&machine);
  std::unique_ptr<SerialPorts> serialPorts = AttachSerialPorts(machine, options.serial);

  // An explicit path wins over the search. If both are empty no load is tried, and the run goes on
  // without a font.
  std::string fontPath = options.fontPath.empty() ? FindDefaultFontPath() : options.fontPath;
  if (auto font = fontPath.empty() ? std::nullopt : LoadPcFont8x8(fontPath)) {
    machine.cga().SetFont(*font);
  } else {
    std::fprintf(stderr, "terrix: no 8x8 console font found%s%s; text will not be drawn\n",
                 fontPath.empty() ? "" : " in ", fontPath.c_str());
  }
  // Every file the run writes is an output file of ours; a run where one of
  // them could not be written ends with a failure status, whatever the program did.
  bool outputFailed = false;
  // The trace grows as the run goes, under its temporary name, and is put in
  // place when the run has ended.
  OutputFile traceFile;
  if (!options.tracePath.empty()) {
    // A trace that cannot be opened does not stop the run; it only makes the final status a
    // failure.
    if (traceFile.Open(options.tracePath)) {
      machine.trace().Attach(traceFile.stream());
    } else {
      ReportOutputFailure("trace", traceFile.error());
      outputFailed = true;
    }
  }
  machine.trace().SetTextConverter([](const std::string& text) { return PcToUtf8(text); });
  // The help viewer is built in: drive C: shows it as READ.COM.
  machine.dos().AddVirtualFile("READ.COM", 0x21);

  std::vector<KeyScript::Key> keys;
  std::string error;
  // Errors from here to the program call do not return at once: the program is skipped, but the
  // closing steps below still run. Key text is parsed also after a key file that loaded, but not
  // after one that failed.
  if (!options.keysFile.empty() && !KeyScript::Load(options.keysFile, keys, error)) {
    result.status = 2;
    result.error = error;
  } else if (!options.keysText.empty() && !KeyScript::Parse(options.keysText, keys, error)) {
    result.status = 2;
    result.error = error;
  }
  KeyScript script(machine, std::move(keys));
  if (scripted) machine.SetKeyFeeder(&script);
  ScheduledScreenshots screenshots(machine);
  std::vector<ScheduledScreenshots::Shot> shots;
  if (!options.snapshots.empty()) {
    if (ScheduledScreenshots::Parse(options.snapshots, shots, error)) {
      screenshots.SetShots(std::move(shots));
      machine.AddEventSource(&screenshots);
    } else if (result.error.empty()) {
      result.status = 2;
      result.error = error;
    }
  }

  if (result.error.empty()) {
    try {
      program(options.commandLine);
      result.status = 0;
    } catch (const pc::ProgramEnded& ended) {
      result.status = ended.status;
    }
  }
  machine.PresentIfChanged(true);
  // These pixels serve both the caller and the PNG written below, so the two show the same screen.
  machine.cga().Render(result.pixels);
  result.textRows = TextRowsOf(machine.cga());
  result.tones = headless.Tones();
  // The stream is null when no trace was asked for or its opening failed. The machine lets go of
  // it before Commit, so that no later trace line goes to a finished file.
  if (traceFile.stream() != nullptr) {
    machine.trace().Attach(nullptr);
    if (!traceFile.Commit()) {
      ReportOutputFailure("trace", traceFile.error());
      outputFailed = true;
    }
  }
  if (!options.screenshotPath.empty() &&
      !WritePng(options.screenshotPath, result.pixels, pc::kScreenWidth, pc::kScreenHeight, error)) {
    ReportOutputFailure("screenshot", error);
    outputFailed = true;
  }
  if (!options.screenTextPath.empty() && !WriteTextRows(options.screenTextPath, result.textRows, error)) {
    ReportOutputFailure("screen text", error);
    outputFailed = true;
  }
  if (screenshots.failed()) outputFailed = true;
  // The screen is printed only after a run that ended with status 0.
  if (options.printTextScreen && result.status == 0 && !PrintTextScreen(result.textRows)) {
    std::fprintf(stderr, "terrix: cannot write the screen to standard output\n");
    outputFailed = true;
  }
  // A program's own failure status is kept: 3 stays 3 even if the screenshot failed, while 0
  // becomes 1.
  if (outputFailed && result.status == 0) result.status = 1;
  // The script and the screenshots are declared after the machine and so destroyed before it; they
  // are detached here so that it keeps no pointer to them.
  machine.SetKeyFeeder(nullptr);
  machine.RemoveEventSource(&screenshots);
  pc::SetCurrent(nullptr);
  return result;
}

}  // namespace host
