// Start-up of the real program in a folder of many long names, against the
// same in an empty folder: TERRIX headless on the virtual clock, driven by a
// key script that exits at once ("6"), run alternately in both folders. The
// names share a stem, so that each one needs an alias ("RE~10000"). Both
// folders are left to settle for a second first, as a user's folder has.
//
//   startup_in_folder [NAMES [RUNS [TERRIX]]]   default 10000 names, 15 runs each,
//                                               the terrix built beside this benchmark
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "interleaved_timing.h"

namespace {

struct Timing {
  double wall = 0;  // s
  double cpu = 0;   // s, user and system
};

double Seconds(const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; }

// One run of terrix in `folder`; exits on a failed run.
Timing RunOnce(const std::string& terrix, const std::string& folder, const std::string& keys) {
  auto start = std::chrono::steady_clock::now();
  pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(120);
    int nothing = ::open("/dev/null", O_RDWR);
    ::dup2(nothing, 1);
    ::setenv("TERRIX_VIDEO", "headless", 1);
    ::setenv("TERRIX_CLOCK", "virtual", 1);
    ::setenv("TERRIX_KEYS", keys.c_str(), 1);
    ::execl(terrix.c_str(), terrix.c_str(), static_cast<char*>(nullptr));
    ::_exit(121);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  Timing timing;
  timing.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  timing.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "startup_in_folder: %s in %s ended with status %d\n", terrix.c_str(), folder.c_str(), status);
    std::exit(1);
  }
  return timing;
}

}  // namespace

int main(int argc, char** argv) {
  int names = argc > 1 ? std::atoi(argv[1]) : 10000;
  int runs = argc > 2 ? std::atoi(argv[2]) : 15;
  std::string terrix = argc > 3 ? argv[3] : TERRIX_BINARY;

  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "terrix-startup-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("startup_in_folder");
    return 1;
  }
  fs::path work = pattern;
  fs::path empty = work / "empty";
  fs::path full = work / "names";
  fs::create_directories(empty);
  fs::create_directories(full);
  for (int i = 1; i <= names; ++i) {
    char name[80];
    std::snprintf(name, sizeof name, "Recorded track of the long journey %05d.nmea", i);
    std::ofstream(full / name).put('\n');
  }
  std::string keys = (work / "keys.txt").string();
  std::ofstream(keys) << "6";
  std::this_thread::sleep_for(std::chrono::seconds(1));

  // Empty folder, folder of names, the version printer.
  const std::string programs[3] = {terrix, terrix, PRINT_VERSION_BINARY};
  const fs::path folders[3] = {empty, full, empty};
  std::vector<double> wall[3];
  std::vector<double> cpu[3];
  for (int run = 0; run < runs; ++run) {
    for (int which = 0; which < 3; ++which) {
      Timing timing = RunOnce(programs[which], folders[which].string(), keys);
      wall[which].push_back(timing.wall);
      cpu[which].push_back(timing.cpu);
    }
  }
  using bench::Spread;
  std::printf("start-up, median (quartiles) of %d runs  wall                      CPU\n", runs);
  const char* labels[3] = {"empty folder", "folder of long names", "a program printing its version"};
  for (int which = 0; which < 3; ++which) {
    std::printf("%-32s %-25s %s\n", labels[which], Spread::Of(wall[which]).Text("ms", 1e3).c_str(),
                Spread::Of(cpu[which]).Text("ms", 1e3).c_str());
  }
  std::printf("%d long names against the empty folder: %.2f times by wall time, %.2f by CPU time\n", names,
              Spread::Of(wall[1]).median / Spread::Of(wall[0]).median, Spread::Of(cpu[1]).median / Spread::Of(cpu[0]).median);
  std::printf("the empty folder against printing a version: %.2f times by wall time, %.2f by CPU time\n",
              Spread::Of(wall[0]).median / Spread::Of(wall[2]).median, Spread::Of(cpu[0]).median / Spread::Of(cpu[2]).median);
  fs::remove_all(work);
  return 0;
}
