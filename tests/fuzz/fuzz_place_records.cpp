// Place database lines of any shape: splitting them by position never reads
// outside the line, each text field is a piece of the line, and the search
// that skips blocks first finds the same records as one from the first line;
// a record written of any texts reads back as one line of the same texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/clocks.h"
#include "host/screen/headless_frontend.h"
#include "pc/dos/dos_files.h"
#include "fuzz_folder_machine.h"
#include "pc/machine.h"
#include "places/place_records.h"
#include "places/place_search.h"
#include "places/place_word.h"
#include "state/shared_state.h"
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

// The text as a record holds it.
std::string AsWritten(std::string text) {
  for (char& c : text) {
    if (!FitsPlaceText(static_cast<unsigned char>(c))) c = PlaceTextStandIn(static_cast<unsigned char>(c));
  }
  return text;
}

// The line of a record written alone, without its CR LF; it must hold no other line end.
std::string OnlyLine(const std::string& bytes) {
  Check(bytes.size() >= 2 && bytes.find_first_of("\r\n") == bytes.size() - 2);
  return bytes.substr(0, bytes.size() - 2);
}

void CheckWrittenRecordsReadBack(const std::string& file) {
  std::string bytes;
  AppendCityRecord(CityRecordToWrite{file, -12.5, 47.25, 1200}, bytes);
  const CityRecord city = SplitCityRecord(OnlyLine(bytes));
  Check(city.name == AsWritten(file) && city.longitude == -12.5f && city.latitude == 47.25f && city.altitude == 1200);

  // The file cut into five texts.
  std::string texts[5];
  for (std::size_t i = 0; i < file.size(); ++i) texts[i * 5 / file.size()] += file[i];
  bytes.clear();
  AppendAirportRecord(AirportRecordToWrite{texts[0], texts[1], 179.5, -89.5, -20, texts[2], texts[3], texts[4]}, bytes);
  const AirportRecord airport = SplitAirportRecord(OnlyLine(bytes));
  Check(airport.id == AsWritten(texts[0]) && airport.location == AsWritten(texts[1]) &&
        airport.variation == AsWritten(texts[2]) && airport.runways == AsWritten(texts[3]) &&
        airport.approaches == AsWritten(texts[4]));
  Check(airport.longitude == 179.5f && airport.latitude == -89.5f && airport.altitude == -20);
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
  CheckWrittenRecordsReadBack(file);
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
