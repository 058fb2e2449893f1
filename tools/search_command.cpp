// search cities|airports WORD [MAX]: the search of menu entries 1B and 1C, with
// the program's own routines, over CITIES.DAT or AIRPORTS.DAT of the current
// folder; the matching records in file order, one a line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/clocks.h"
#include "host/cp437.h"
#include "host/headless_frontend.h"
#include "pc/line_input.h"
#include "pc/machine.h"
#include "places/place_records.h"
#include "places/place_search.h"
#include "place_texts.h"
#include "tool_commands.h"
#include "shell/shared_state.h"
#include "util/file_routines.h"
#include "util/text_routines.h"

namespace {

const char kUsage[] = "search cities|airports WORD [MAX]  (MAX 1 to 99, default 99; in CITIES.DAT or AIRPORTS.DAT here)";

int RunSearchCommand(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (std::strcmp(argv[1], "cities") != 0 && std::strcmp(argv[1], "airports") != 0) ||
      (argc == 4 && !pc::IsWholeNumber16Text(argv[3]))) {
    std::fprintf(stderr, "usage: terrix-tool %s\n", kUsage);
    return 2;
  }
  const std::string fileName = std::strcmp(argv[1], "cities") == 0 ? "CITIES.DAT" : "AIRPORTS.DAT";
  // The word as the user would type it at the prompt: PC characters, spelt
  // as mkplaces spells the records, trimmed. A character with no spelling
  // is refused rather than searched for as any character.
  const PlaceSpelling spelling = SpellSearchWord(argv[2]);
  if (!spelling.unspelt.empty()) {
    std::fprintf(stderr, "terrix-tool search: %s cannot be spelt in the PC's character set\n", spelling.unspelt.c_str());
    return 2;
  }
  const std::string word = TrimBlanks(spelling.text);
  const int maxRecords = Clamp(argc == 4 ? std::atoi(argv[3]) : 99, 1, 99);
  if (word.empty() || word == "...") return 0;

  host::VirtualClock clock;
  host::HeadlessFrontend frontend;
  pc::Machine machine(clock, frontend, ".");
  pc::SetCurrent(&machine);
  int status = 0;
  if (!FileExists(fileName)) {
    std::fprintf(stderr, "terrix-tool search: %s NOT FOUND\n", fileName.c_str());
    status = 1;
  } else {
    // Reads through the large buffers the program takes with "/L"; nobody
    // types here, so the keyboard is not looked at between the lines.
    shared.fileBufferSize = 16384;
    long tooLong = 0;
    SearchDatabase(
        fileName, word, maxRecords, false,
        [](const std::string& line) { std::printf("%s\n", host::PcToUtf8(line).c_str()); }, &tooLong);
    if (std::fflush(stdout) != 0) status = 1;
    if (tooLong != 0) {
      std::fprintf(stderr, "terrix-tool search: %ld records of %s longer than %zu bytes passed over\n", tooLong,
                   fileName.c_str(), kLongestPlaceRecord);
    }
  }
  pc::SetCurrent(nullptr);
  return status;
}

const ToolCommandRegistration kSearch{"search", kUsage, RunSearchCommand};

}  // namespace
