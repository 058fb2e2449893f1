// Calibration files of any bytes: the reader either refuses the file and
// takes nothing, or gives values that fit their fields, which the writer's
// text then gives back (the title, the pixels, and the reals to the seven
// digits the file holds).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_folder_machine.h"
#include "maps/calibration_file.h"
#include "pc/machine.h"

namespace {

fuzz_support::FolderMachine& TheMachine() {
  static fuzz_support::FolderMachine fuzzMachine;
  return fuzzMachine;
}

bool CloseTo(float a, float b) { return a == b || std::fabs(a - b) <= 1e-6f * std::fmax(std::fabs(a), std::fabs(b)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::FolderMachine& fuzz = TheMachine();
  const std::string text(reinterpret_cast<const char*>(data), size);

  CalibrationValues untouched;
  untouched.refX = 12345;
  untouched.title = "BEFORE";
  CalibrationValues parsed = untouched;
  const bool accepted = ParseCalibrationText(text, parsed);

  // The file reader agrees with the text reader.
  {
    std::ofstream out(fuzz.folder + "/MAP.RES", std::ios::binary | std::ios::trunc);
    out << text;
  }
  CalibrationValues read = untouched;
  if (ReadCalibrationFile("MAP.RES", read) != accepted) __builtin_trap();

  if (!accepted) {
    if (parsed.refX != 12345 || parsed.title != "BEFORE" || read.refX != 12345) __builtin_trap();
    return 0;
  }
  for (float value : {parsed.refLon, parsed.refLat, parsed.pixelsPerDegreeLon, parsed.pixelsPerDegreeLat}) {
    if (!std::isfinite(value)) __builtin_trap();
  }
  if (parsed.refX < -32768 || parsed.refX > 32767 || parsed.refY < -32768 || parsed.refY > 32767) __builtin_trap();
  if (std::fabs(parsed.refLon) > 180.0f || std::fabs(parsed.refLat) > 90.0f) __builtin_trap();
  for (float scale : {parsed.pixelsPerDegreeLon, parsed.pixelsPerDegreeLat}) {
    if (scale != 0.0f && (std::fabs(scale) < 0.1f || std::fabs(scale) > 1.0e6f)) __builtin_trap();
  }
  if (parsed.hasTitle && parsed.title.find_first_of(",\r\n") != std::string::npos) __builtin_trap();

  CalibrationValues again;
  if (!ParseCalibrationText(CalibrationFileText(parsed), again)) __builtin_trap();
  if (again.refX != parsed.refX || again.refY != parsed.refY) __builtin_trap();
  if (!CloseTo(again.refLon, parsed.refLon) || !CloseTo(again.refLat, parsed.refLat) ||
      !CloseTo(again.pixelsPerDegreeLon, parsed.pixelsPerDegreeLon) ||
      !CloseTo(again.pixelsPerDegreeLat, parsed.pixelsPerDegreeLat)) {
    __builtin_trap();
  }
  const std::string title = parsed.hasTitle ? parsed.title : untouched.title;
  if (!title.empty() && (!again.hasTitle || again.title != title)) __builtin_trap();
  return 0;
}
