// Place database lines of any shape: splitting them by position never reads
// outside the line, each text field is a piece of the line, and the search
// that skips blocks first finds the same records as one from the first line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/clocks.h"
#include "host/headless_frontend.h"
#include "pc/dos_files.h"
#include "fuzz_folder_machine.h"
#include "pc/machine.h"
#include "places/place_records.h"
#include "places/place_search.h"
#include "places/place_word.h"
#include "shell/shared_state.h"
#include "util/text_routines.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool PieceOf(const std::string& field, const std::string& line) { return field.empty() || line.find(field) != std::string::npos; }

// The lines holding the word, read one after the other from the first byte.
std::vector<std::string> SearchFromTheStart(const std::string& word) {
  pc::DosFileSystem& dos = pc::Current().dos();
  std::vector<std::string> found;
  if (dos.OpenChannel(1, "CITIES.DAT", pc::ChannelMode::Input, shared.fileBufferSize) != 0) return found;
  std::string line;
  while (found.size() < 99 && !dos.AtEnd(1) && dos.ReadLine(1, line) == 0) {
    if (FindPlaceWord(line, word) != 0) found.push_back(line);
  }
  dos.CloseChannel(1);
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz_support::FolderMachine fuzz;
  if (size == 0) return 0;
  // The first byte is the word's length, the word follows, then the file.
  std::size_t wordLength = std::min<std::size_t>(data[0] % 8 + 1, size - 1);
  std::string word(reinterpret_cast<const char*>(data + 1), wordLength);
  std::string file(reinterpret_cast<const char*>(data + 1 + wordLength), size - 1 - wordLength);

  CityRecord city = SplitCityRecord(file);
  Check(PieceOf(city.name, file));
  AirportRecord airport = SplitAirportRecord(file);
  for (const std::string* field : {&airport.id, &airport.location, &airport.variation, &airport.runways, &airport.approaches}) {
    Check(PieceOf(*field, file));
  }

  // The file made long enough for several 4096-byte blocks.
  std::string repeated;
  while (repeated.size() < 10000 && !file.empty()) repeated += file;
  std::ofstream(std::filesystem::path(fuzz.folder) / "CITIES.DAT", std::ios::binary | std::ios::trunc) << repeated;
  word = TrimBlanks(word);
  if (word.empty()) return 0;
  std::vector<std::string> skipped;
  SearchDatabase("CITIES.DAT", word, 99, false, [&](const std::string& line) { skipped.push_back(line); });
  Check(skipped == SearchFromTheStart(word));
  Check(!pc::Current().dos().IsOpen(1));
  return 0;
}
