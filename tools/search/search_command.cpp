// search cities|airports WORD [MAX]: the search of menu entries 1B and 1C, with
// the program's own routines, over CITIES.DAT or AIRPORTS.DAT of the current
// folder; the matching records in file order, one a line.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/clocks.h"
#include "host/charset/cp437.h"
#include "host/screen/headless_frontend.h"
#include "pc/language/line_input.h"
#include "pc/machine.h"
#include "places/place_records.h"
#include "places/place_search.h"
#include "place_texts.h"
#include "tool_arguments.h"
#include "tool_commands.h"
#include "state/shared_state.h"
#include "util/file_routines.h"
#include "util/text_routines.h"

namespace {

const char kUsage[] = "search cities|airports WORD [MAX]  (MAX 1 to 99, default 99; in CITIES.DAT or AIRPORTS.DAT here)";
constexpr char kCommand[] = "search";
// The most matches the menu's search offers.
constexpr long kMostMatches = 99;
constexpr int kNothingFound = 1;

// The command line: which database, the word as typed, how many matches.
struct SearchOptions {
  std::string database;  // "cities" or "airports"
  std::string word;
  int maxRecords = int(kMostMatches);
};

bool ParseSearchOptions(int argc, char** argv, SearchOptions& options, std::string& error) {
  tool_arguments::ArgumentReader arguments(argc, argv);
  std::vector<std::string> names;
  while (arguments.Next()) {
    if (arguments.IsOperand() && names.size() < 3) names.push_back(arguments.Current());
    else arguments.Unknown();
  }
  if (!arguments.failed() && names.size() < 2) arguments.Fail("needs cities or airports and the word to find");
  if (!arguments.failed() && names[0] != "cities" && names[0] != "airports") {
    arguments.Fail("searches cities or airports, not " + names[0]);
  }
  if (!arguments.failed() && names.size() == 3) {
    // The usage promises 1 to 99: a count beyond is refused, where the menu
    // (whose prompt cannot refuse) brings it into the range.
    const bool whole = pc::IsWholeNumber16Text(names[2]);
    const int count = whole ? std::atoi(names[2].c_str()) : 0;
    if (whole && count >= 1 && count <= int(kMostMatches)) options.maxRecords = count;
    else arguments.Fail("MAX is a number of matches from 1 to 99, not " + names[2]);
  }
  if (!arguments.Finish(error)) return false;
  options.database = names[0];
  options.word = names[1];
  return true;
}

int RunSearchCommand(int argc, char** argv) {
  SearchOptions options;
  std::string error;
  if (!ParseSearchOptions(argc, argv, options, error)) return tool_arguments::UsageError(kCommand, kUsage, error);
  const std::string fileName = options.database == "cities" ? "CITIES.DAT" : "AIRPORTS.DAT";
  // The word as the user would type it at the prompt: PC characters, spelt
  // as mkplaces spells the records, trimmed. A character with no spelling
  // is refused rather than searched for as any character.
  const PlaceSpelling spelling = SpellSearchWord(options.word.c_str());
  if (!spelling.unspelt.empty()) {
    return tool_arguments::UsageError(kCommand, kUsage, spelling.unspelt + " cannot be spelt in the PC's character set");
  }
  const std::string word = TrimBlanks(spelling.text);
  const int maxRecords = options.maxRecords;
  // The menu searches for nothing then, and so finds nothing.
  if (word.empty() || word == "...") return kNothingFound;

  host::VirtualClock clock;
  host::HeadlessFrontend frontend;
  pc::Machine machine(clock, frontend, ".");
  pc::SetCurrent(&machine);
  int status = 0;
  if (!FileExists(fileName)) {
    status = tool_arguments::Failure(kCommand, tool_arguments::CannotOpen(fileName, ENOENT));
  } else {
    // Reads through the large buffers the program takes with "/L"; nobody
    // types here, so the keyboard is not looked at between the lines.
    shared.fileBufferSize = kLargeFileBufferBytes;
    long tooLong = 0;
    long found = 0;
    SearchDatabase(
        fileName, word, maxRecords, false,
        [&found](const std::string& line) {
          std::printf("%s\n", host::PcToUtf8(line).c_str());
          ++found;
        },
        &tooLong);
    if (std::fflush(stdout) != 0) status = 1;
    // As grep: a search that finds nothing says so by its status alone.
    if (found == 0) status = kNothingFound;
    if (tooLong != 0) {
      std::fprintf(stderr, "terrix-tool search: %ld records of %s longer than %zu bytes passed over\n", tooLong,
                   fileName.c_str(), kLongestPlaceRecord);
    }
  }
  pc::SetCurrent(nullptr);
  return status;
}

// One line for each operand, in --help.
const char kArguments[] =
    "  cities|airports  search CITIES.DAT or AIRPORTS.DAT of the current folder\n"
    "  WORD       the word as menu 1B or 1C takes it: letter case ignored, ? any character, a plain\n"
    "             letter also its accented forms\n"
    "  MAX        the most records to print, 1 to 99 (99 unless given)\n";

const ToolCommandRegistration kSearch{"search", kUsage, RunSearchCommand, kArguments};

}  // namespace
