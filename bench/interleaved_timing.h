#pragma once
// Timing two ways of doing the same work on a shared machine: the runs of the
// two alternate (ours, theirs, ours, theirs ...), so that a change in the
// machine's load falls on both alike, and each side is given as the median of
// its runs with the quartiles around it. One warm-up run of each goes first
// (the page cache, the dynamic loader's caches).
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// The median of some runs and the spread around it: the first and third
// quartiles, in the unit the runs were given in.
struct Spread {
  double median = 0;
  double lower = 0;  // first quartile
  double upper = 0;  // third quartile

  static Spread Of(std::vector<double> values) {
    Spread spread;
    if (values.empty()) return spread;
    std::sort(values.begin(), values.end());
    auto at = [&](double fraction) { return values[std::size_t(fraction * double(values.size() - 1) + 0.5)]; };
    spread.median = at(0.5);
    spread.lower = at(0.25);
    spread.upper = at(0.75);
    return spread;
  }
  // "12.30 ms (11.90 to 12.80)", value scaled by `scale` first.
  std::string Text(const char* unit, double scale = 1.0) const {
    char text[96];
    std::snprintf(text, sizeof text, "%.3g %s (%.3g to %.3g)", median * scale, unit, lower * scale, upper * scale);
    return text;
  }
};

struct Pair {
  Spread ours;
  Spread theirs;
  // The ratio of the medians, and of the quartiles crosswise (the widest it
  // could be read as).
  double Ratio() const { return theirs.median > 0 ? ours.median / theirs.median : 0; }
  std::string RatioText() const {
    char text[96];
    std::snprintf(text, sizeof text, "%.2f times (%.2f to %.2f)", Ratio(),
                  theirs.upper > 0 ? ours.lower / theirs.upper : 0, theirs.lower > 0 ? ours.upper / theirs.lower : 0);
    return text;
  }
};

inline double SecondsOf(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs each `runs` times, alternating, after a warm-up of each; seconds.
inline Pair Interleaved(int runs, const std::function<void()>& ours, const std::function<void()>& theirs) {
  ours();
  theirs();
  std::vector<double> a, b;
  for (int i = 0; i < runs; ++i) {
    a.push_back(SecondsOf(ours));
    b.push_back(SecondsOf(theirs));
  }
  return Pair{Spread::Of(a), Spread::Of(b)};
}

// What a child process cost: wall time and CPU time (user and system), and
// whether it ended with status 0. Not its peak memory: a child's ru_maxrss
// starts from the memory of the process it was forked or spawned from, so a
// large benchmark would be counted in (see PeakKilobytesOf).
struct ProcessCost {
  double wallSeconds = 0;
  double cpuSeconds = 0;
  bool ok = false;
};

// Runs a program with its standard output thrown away (standard error too
// when quiet), in `folder` when one is given.
inline ProcessCost RunProcess(const std::vector<std::string>& arguments, const std::string& folder = "",
                              bool quiet = true) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  ProcessCost cost;
  auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), ::environ) == 0) {
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    cost.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cost.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  posix_spawn_file_actions_destroy(&actions);
  return cost;
}

// The peak resident memory (kB) of a program run by /usr/bin/time, itself a
// small process, so that what is counted is the program's own; -1 when it
// failed.
inline long PeakKilobytesOf(const std::vector<std::string>& arguments) {
  char report[] = "/tmp/terrix-bench-peak-XXXXXX";
  int fd = ::mkstemp(report);
  if (fd < 0) return -1;
  ::close(fd);
  std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", report};
  timed.insert(timed.end(), arguments.begin(), arguments.end());
  long kilobytes = -1;
  if (RunProcess(timed).ok) {
    if (std::FILE* in = std::fopen(report, "r")) {
      if (std::fscanf(in, "%ld", &kilobytes) != 1) kilobytes = -1;
      std::fclose(in);
    }
  }
  ::unlink(report);
  return kilobytes;
}

}  // namespace bench
