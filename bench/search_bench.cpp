// The place databases at their real size (data/demo: 138398 cities):
//   - `terrix-tool search cities WORD` for a word that is in no record, and
//     for a word found only near the end, against `grep -c -i WORD` on the
//     same file, process against process (target: within 1.5 times);
//   - start-up's CountLines of CITIES.DAT and AIRPORTS.DAT (a 4096-byte work
//     buffer, as start-up passes) against the plain way in the same process,
//     large reads and memchr (target: within 2 times).
// The two ways of each comparison alternate; medians with their quartiles.
//
//   search_bench [FOLDER]   default: the source tree's data/demo
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/clocks.h"
#include "host/screen/headless_frontend.h"
#include "interleaved_timing.h"
#include "pc/machine.h"
#include "plain_line_count.h"
#include "util/file_routines.h"

namespace {

constexpr int kRuns = 21;

void Compare(const char* what, const bench::Pair& pair, double target) {
  std::printf("%-44s %s against %s = %s (target %.1f)\n", what, pair.ours.Text("ms", 1e3).c_str(),
              pair.theirs.Text("ms", 1e3).c_str(), pair.RatioText().c_str(), target);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder =
      std::filesystem::absolute(argc > 1 ? argv[1] : std::string(TERRIX_SOURCE_DIR) + "/data/demo").string();
  const std::string tool = TERRIX_TOOL_BINARY;
  const std::string cities = folder + "/CITIES.DAT";
  if (!std::filesystem::exists(cities)) {
    std::fprintf(stderr, "search_bench: %s not found\n", cities.c_str());
    return 1;
  }
  std::printf("%s: %ju bytes\n", cities.c_str(), std::uintmax_t(std::filesystem::file_size(cities)));

  // A word in no record, and the last record's name, found only near the end.
  const std::string absent = "QXZJVW";
  std::string lastName;
  {
    std::ifstream in(cities, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      if (line.size() > 2) lastName = line.substr(1, line.find('"', 1) - 1);
    }
  }
  std::printf("word near the end: %s\n", lastName.c_str());

  for (const auto& search : {std::pair<const char*, std::string>{"search for a word in no record", absent},
                             {"search for a word near the end", lastName}}) {
    const char* label = search.first;
    const std::string& word = search.second;
    bench::Pair pair = bench::Interleaved(
        kRuns, [&] { bench::RunProcess({tool, "search", "cities", word}, folder); },
        [&] { bench::RunProcess({"grep", "-c", "-i", word, "CITIES.DAT"}, folder); });
    Compare(label, pair, 1.5);
  }

  host::VirtualClock clock;
  host::HeadlessFrontend frontend;
  pc::Machine machine(clock, frontend, folder);
  pc::SetCurrent(&machine);
  for (const char* name : {"CITIES.DAT", "AIRPORTS.DAT"}) {
    std::string workBuffer(4096, ' ');
    int lines = 0;
    long lineEnds = 0;  // kept, so that the compiler cannot drop the plain way's counting
    bench::Pair pair = bench::Interleaved(kRuns, [&] { lines = CountLines(name, workBuffer); },
                                          [&] { lineEnds = bench::CountLineEnds(folder + "/" + name); });
    if (lineEnds != lines) std::fprintf(stderr, "search_bench: %s has %ld LF bytes for %d lines\n", name, lineEnds, lines);
    std::string label = std::string("CountLines ") + name + " (" + std::to_string(lines) + ")";
    Compare(label.c_str(), pair, 2.0);
  }
  pc::SetCurrent(nullptr);
  return 0;
}
