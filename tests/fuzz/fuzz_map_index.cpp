// Picture files of any bytes: indexing either refuses the file, leaving no map
// selected, or gives an index the loader can trust (one entry a line, rising,
// the last one past the file's end), and the loader then paints any window the
// clamping allows without reading outside the file or its buffers.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_folder_machine.h"
#include "maps/map_geometry.h"
#include "maps/map_selection.h"
#include "maps/picture_loader.h"
#include "pc/devices/cga.h"
#include "pc/dos/dos_files.h"
#include "pc/machine.h"
#include "pc/language/number_text.h"
#include "pc/bios/screen.h"
#include "state/shared_state.h"
#include "support/program_state.h"

namespace {

fuzz_support::FolderMachine& TheMachine() {
  static fuzz_support::FolderMachine fuzzMachine;
  pc::SetScreenMode(pc::ScreenMode::Graphics640x200);
  return fuzzMachine;
}

// W as the views read it: the number at the start of line 2.
int WidthOf(const std::string& file) {
  const std::size_t end = file.find_first_of("\r\n");
  if (end == std::string::npos) return 0;
  const std::size_t start = end + (file.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  return pc::RoundToInt16(pc::NumericValue(file.substr(start, 40)));
}

void PaintAt(int column, int offset) {
  shared.mapColumn = std::int16_t(column);
  shared.mapLineOffset = std::int16_t(offset);
  ClampMapWindow();
  LoadMapWindow(shared.mapFileName, shared.mapLineIndex, shared.mapColumn, shared.mapLineOffset, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::FolderMachine& fuzz = TheMachine();
  const std::string file(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(fuzz.folder + "/MAP.CGA", std::ios::binary | std::ios::trunc);
    out << file;
  }
  testing_support::ResetProgramState();
  shared.mapFileName = "MAP.CGA     ";
  const bool indexed = IndexMapFile();
  if (!indexed) {
    if (!shared.mapFileName.empty() || !shared.mapLineIndex.empty() || shared.mapLineCount != 0) __builtin_trap();
    return 0;
  }
  const std::vector<std::int32_t>& index = shared.mapLineIndex;
  const int lines = shared.mapLineCount;
  if (lines < 0 || index.size() != std::size_t(lines) + 2) __builtin_trap();
  if (index[std::size_t(lines) + 1] != std::int32_t(size + 1)) __builtin_trap();
  for (int k = 1; k <= lines; ++k) {
    // Each line holds at least its CR and the byte after it.
    if (index[std::size_t(k)] < 1 || index[std::size_t(k) + 1] < index[std::size_t(k)] + 2) __builtin_trap();
    if (file[std::size_t(index[std::size_t(k) + 1]) - 3] != '\r') __builtin_trap();
  }
  shared.mapWidthBytes = std::int16_t(WidthOf(file));
  PaintAt(1, 0);
  PaintAt(32767, 32767);
  PaintAt(shared.mapWidthBytes / 2, lines / 2);
  if (fuzz.machine.dos().IsOpen(1)) __builtin_trap();
  return 0;
}
