// The search of menu entries 1B and 1C on the demo CITIES.DAT and on 10 and
// 100 copies of it, for words that are in it and words that are not:
//   - `terrix-tool search cities WORD 99` against ripgrep's `rg -c -i` on the
//     same file (target: at most 1.5 times rg, in wall and CPU time);
//   - the search as 1B runs it (bench/menu_search: the real clock, Escape
//     looked for before every line, 4096-byte file buffer) beside
//     terrix-tool search (target: at most 1.2 times).
// Our search stops at 99 matches, rg counts every line, and ours folds
// accents and letter pairs where rg only ignores case: for a word found in
// every copy ours reads most of the file, rg all of it.
// Every process is pinned to one core (taskset -c), so that neither side
// pays for being woken on another; the three take turns, each with a
// warm-up run first; medians of wall and CPU (user + system) time.
//
//   place_search_bench [CITIES.DAT] [RUNS] [CORE]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "interleaved_timing.h"

namespace {

struct Timed {
  std::vector<double> wall, cpu;
  void Add(const bench::ProcessCost& cost) {
    wall.push_back(cost.wallSeconds);
    cpu.push_back(cost.cpuSeconds);
  }
  double Wall() const { return bench::Spread::Of(wall).median; }
  double Cpu() const { return bench::Spread::Of(cpu).median; }
};

// rg's pattern for a word of ours: "?" is any character.
std::string RgPattern(std::string word) {
  for (char& c : word) {
    if (c == '?') c = '.';
  }
  return word;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string source = argc > 1 ? argv[1] : std::string(TERRIX_SOURCE_DIR) + "/data/demo/CITIES.DAT";
  const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
  const std::string core = argc > 3 ? argv[3] : "3";
  const std::string tool = TERRIX_TOOL_BINARY;
  const std::string menu = MENU_SEARCH_BINARY;
  if (!std::filesystem::exists(source)) {
    std::fprintf(stderr, "place_search_bench: %s not found\n", source.c_str());
    return 1;
  }
  if (!bench::RunProcess({"rg", "--version"}).ok || !bench::RunProcess({"taskset", "-c", core, "true"}).ok) {
    std::fprintf(stderr, "place_search_bench: needs rg (ripgrep) and taskset\n");
    return 2;
  }
  std::string bytes;
  {
    std::ifstream in(source, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  char folderTemplate[] = "/tmp/terrix-place-search-XXXXXX";
  const std::string folder = ::mkdtemp(folderTemplate);

  // Words found once a copy (copenhag, goteborg), by another name (moskva),
  // by a letter pair (nuernberg), at once (berlin, n?nq), of common letters
  // (aaaa); and words in no record, of plain letters and with "?".
  const char* const words[] = {"copenhag", "goteborg", "moskva", "nuernberg", "berlin", "n?nq",   "aaaa",
                               "xyzqj",    "?xyzq",    "xyzq?",  "e?e?eq",    "qxqj",   "zzqqv"};
  std::printf("pinned to core %s, %d runs each, medians; wall ms / CPU ms\n", core.c_str(), runs);
  std::printf("%-6s %-9s %-8s %17s %17s %17s %11s %11s\n", "copies", "word", "", "terrix-tool search", "rg -c -i",
              "1B (menu_search)", "ours/rg", "1B/ours");
  for (int copies : {1, 10, 100}) {
    {
      std::ofstream out(folder + "/CITIES.DAT", std::ios::binary | std::ios::trunc);
      for (int i = 0; i < copies; ++i) out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    for (const char* word : words) {
      const std::vector<std::string> ours = {"taskset", "-c", core, tool, "search", "cities", word, "99"};
      const std::vector<std::string> theirs = {"taskset", "-c", core, "rg", "-c", "-i", RgPattern(word), "CITIES.DAT"};
      const std::vector<std::string> menuSearch = {"taskset", "-c", core, menu, word};
      Timed a, b, c;
      // terrix-tool search ends with status 0 only when it found the word.
      const char* kind = bench::RunProcess(ours, folder).ok ? "present" : "absent";
      bench::RunProcess(theirs, folder);
      bench::RunProcess(menuSearch, folder);
      for (int run = 0; run < runs; ++run) {
        // The order turns each run, so that none always follows the same one.
        for (int k = 0; k < 3; ++k) {
          switch ((run + k) % 3) {
            case 0: a.Add(bench::RunProcess(ours, folder)); break;
            case 1: b.Add(bench::RunProcess(theirs, folder)); break;
            default: c.Add(bench::RunProcess(menuSearch, folder)); break;
          }
        }
      }
      std::printf("%-6d %-9s %-8s %8.1f /%7.1f %8.1f /%7.1f %8.1f /%7.1f %5.2f/%5.2f %5.2f/%5.2f\n", copies, word, kind, a.Wall() * 1e3, a.Cpu() * 1e3, b.Wall() * 1e3, b.Cpu() * 1e3, c.Wall() * 1e3, c.Cpu() * 1e3,
                  a.Wall() / b.Wall(), b.Cpu() > 0 ? a.Cpu() / b.Cpu() : 0, c.Wall() / a.Wall(),
                  a.Cpu() > 0 ? c.Cpu() / a.Cpu() : 0);
      std::fflush(stdout);
    }
  }
  std::filesystem::remove_all(folder);
  return 0;
}
