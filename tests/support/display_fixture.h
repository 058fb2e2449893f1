#pragma once
// A machine for the moving-map display: a virtual clock, keys that arrive at
// given ticks (as a user types them while the display waits), a trace of what
// is shown, a calibrated test map on drive C:, and log files to replay.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gps/gps_channel.h"
#include "host/automation/key_script.h"
#include "support/maps_fixture.h"
#include "maps/picture_encoder.h"
#include "maps/pointer_shapes.h"
#include "pc/bios/bios_keys.h"
#include "pc/devices/cga.h"
#include "pc/machine.h"
#include "pc/time_units.h"
#include "pc/trace_log.h"
#include "program/display_test_map.h"
#include "com/com_driver.h"
#include "state/shared_state.h"
#include "support/test_machine.h"
#include "support/trace_file.h"
#include "util/text_routines.h"
#include "support/program_state.h"

namespace display_testing {

inline constexpr std::uint16_t kEscapeWord = pc::kKeyEscape;
inline constexpr std::uint16_t kEnterWord = pc::kKeyEnter;

// Keys that reach the keyboard buffer when the emulated time has come to
// their tick: typed while the display waits, not only when it reads a key.
class TimedKeysFrontend : public testing_support::TestFrontend {
 public:
  explicit TimedKeysFrontend(testing_support::TestClock& clock) : clock_(clock) {}
  void PollInput(std::vector<std::uint16_t>& keys, bool& closeRequested) override {
    const std::uint64_t tick = pc::CyclesToTicks(clock_.now);
    while (!timedKeys.empty() && timedKeys.front().tick <= tick) {
      keys.push_back(timedKeys.front().word);
      timedKeys.erase(timedKeys.begin());
    }
    closeRequested = false;
  }
  struct TimedKey {
    std::uint64_t tick;
    std::uint16_t word;
  };
  std::vector<TimedKey> timedKeys;  // in the order of their ticks

 private:
  testing_support::TestClock& clock_;
};

using display_run_testing::Gga;
using display_run_testing::Rmc;

class DisplayTest : public ::testing::Test {
 protected:
  // The test map's calibration: a power of two of pixels per degree, so that
  // offsets of whole pixels are exact in single precision.
  static constexpr int kRefX = 800;
  static constexpr int kRefY = 300;
  static constexpr float kRefLon = 10.0f;
  static constexpr float kRefLat = 50.0f;
  static constexpr float kPixelsPerDegree = 1024.0f;

  DisplayTest() {
    machine = std::make_unique<pc::Machine>(clock, frontend, temp.path().string());
    pc::SetCurrent(machine.get());
    testing_support::ResetProgramState();
    tracePath = temp.path().string() + "-trace.txt";
    traceFile.Open(machine->trace(), tracePath);
    machine->cga().SetMode(pc::ScreenMode::Graphics640x200);
    BuildPointerShape(shared.hotSpotColumn, shared.hotSpotRow, shared.pointerBitmap, shared.pointerShape);
  }
  ~DisplayTest() override {
    ComSelect(1);
    ComClose();
    testing_support::ResetProgramState();
    traceFile.Close();
    pc::SetCurrent(nullptr);
    machine.reset();
    std::remove(tracePath.c_str());
  }

  // A map of widthBytes by height with a pattern that differs from window to
  // window (diagonal stripes), calibrated with the reference values above,
  // selected and indexed.
  void UseTestMap(int widthBytes = 200, int height = 600) {
    const int width = widthBytes * 8;
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height), 0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = ((x + y) / 37) % 3 == 0;
    }
    const std::string file = EncodePicture(pixels, width, height);
    temp.WriteFile("TEST.CGA", file);
    shared.mapFileName = "TEST.CGA";
    shared.mapLineIndex = maps_testing::IndexOf(file);
    shared.mapLineCount = std::int16_t(height);
    shared.mapWidthBytes = std::int16_t(widthBytes);
    shared.refX = kRefX;
    shared.refY = kRefY;
    shared.refLon = kRefLon;
    shared.refLat = kRefLat;
    shared.pixelsPerDegreeLon = kPixelsPerDegree;
    shared.pixelsPerDegreeLat = kPixelsPerDegree;
    shared.displayMode = 0;
  }

  // The position of a map pixel on the test map (degrees).
  static float LongitudeOf(int x) { return kRefLon + float(x - kRefX) / kPixelsPerDegree; }
  static float LatitudeOf(int y) { return kRefLat - float(y - kRefY) / kPixelsPerDegree; }

  // A log file of these lines as the source, replayed from its first record.
  void ReplayLog(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    temp.WriteFile("TRIP.LOG", text);
    shared.logFileName = "TRIP.LOG";
    shared.replayFileName = "TRIP.LOG";
    ASSERT_TRUE(OpenReplayFile("TRIP.LOG", 512));
    shared.replayActive = -1;
  }

  void KeyAt(std::uint64_t tick, std::uint16_t word) { frontend.timedKeys.push_back({tick, word}); }
  void KeyAt(std::uint64_t tick, char character) { KeyAt(tick, pc::KeyWordForCharacter(static_cast<unsigned char>(character))); }

  std::vector<std::string> TraceLines() const {
    std::ifstream in(tracePath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Trace lines of text written at this row and column: (tick, text without trailing blanks).
  std::vector<std::pair<long, std::string>> TextsAt(int row, int column) const {
    std::vector<std::pair<long, std::string>> found;
    const std::string marker = " text " + std::to_string(row) + " " + std::to_string(column) + " ";
    for (const std::string& line : TraceLines()) {
      std::size_t at = line.find(marker);
      if (at == std::string::npos) continue;
      std::string text = line.substr(at + marker.size());
      while (!text.empty() && text.back() == ' ') text.pop_back();
      found.push_back({std::stol(line), text});
    }
    return found;
  }

  // Ticks since the machine started (the trace's ticks).
  std::uint32_t Ticks() const { return machine->RunTicks(); }
  std::string TextRow(int row) const { return TrimBlanks(machine->cga().TextRow(row)); }
  pc::Cga& cga() { return machine->cga(); }
  int LitPixels(int left, int top, int right, int bottom) {
    int lit = 0;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) lit += cga().PixelAt(x, y) ? 1 : 0;
    }
    return lit;
  }
  std::vector<std::uint8_t> ScreenPixels(int rows = pc::kScreenHeight) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < pc::kScreenWidth; ++x) pixels.push_back(cga().PixelAt(x, y) ? 1 : 0);
    }
    return pixels;
  }

  testing_support::TempFolder temp{"terrix-display"};
  testing_support::TestClock clock;
  TimedKeysFrontend frontend{clock};
  std::unique_ptr<pc::Machine> machine;
  std::string tracePath;
  testing_support::TraceFile traceFile;
};

}  // namespace display_testing
