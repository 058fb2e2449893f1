// The place databases at their real size (data/demo: 138398 cities):
//   - `terrix-tool search cities WORD` for a word that is in no record, and
//     for a word found only near the end, against `grep -c -i WORD` on the
//     same file (target: within 1.5 times);
//   - start-up's CountLines of CITIES.DAT and AIRPORTS.DAT (a 4096-byte work
//     buffer, as start-up passes) against `wc -l` on the same files (target:
//     within 2 times; wc's time includes starting it, a millisecond or so).
// Median of several runs each, on a warm page cache.
//
//   search_bench [FOLDER]   default: the source tree's data/demo
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/clocks.h"
#include "host/headless_frontend.h"
#include "pc/machine.h"
#include "util/file_routines.h"

extern char** environ;

namespace {

constexpr int kRuns = 21;

double MedianMilliseconds(const std::function<void()>& run) {
  std::vector<double> times;
  run();  // warms the page cache
  for (int i = 0; i < kRuns; ++i) {
    auto start = std::chrono::steady_clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Runs a program in `folder` with its output thrown away; its exit status.
int RunQuietly(const std::vector<std::string>& arguments, const std::string& folder) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t child = 0;
  int status = -1;
  if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(child, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

void Compare(const char* what, double ours, double theirs, double target) {
  std::printf("%-44s %8.2f ms  against %8.2f ms  = %.2f times (target %.1f)\n", what, ours, theirs, ours / theirs,
              target);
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
    double ours = MedianMilliseconds([&] { RunQuietly({tool, "search", "cities", word}, folder); });
    double grep = MedianMilliseconds([&] { RunQuietly({"grep", "-c", "-i", word, "CITIES.DAT"}, folder); });
    Compare(label, ours, grep, 1.5);
  }

  host::VirtualClock clock;
  host::HeadlessFrontend frontend;
  pc::Machine machine(clock, frontend, folder);
  pc::SetCurrent(&machine);
  for (const char* name : {"CITIES.DAT", "AIRPORTS.DAT"}) {
    std::string workBuffer(4096, ' ');
    int lines = 0;
    double ours = MedianMilliseconds([&] { lines = CountLines(name, workBuffer); });
    double wc = MedianMilliseconds([&] { RunQuietly({"wc", "-l", name}, folder); });
    std::string label = std::string("CountLines ") + name + " (" + std::to_string(lines) + ")";
    Compare(label.c_str(), ours, wc, 2.0);
  }
  pc::SetCurrent(nullptr);
  return 0;
}
