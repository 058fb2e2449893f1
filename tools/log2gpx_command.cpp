// terrix-tool log2gpx: a log file of the program as GPX 1.1, for map programs
// and gpsbabel: the fixes as a track, the notes as waypoints.
#include <cstdio>
#include <cstring>
#include <string>

#include "gps/log_to_gpx.h"
#include "host/cp437.h"
#include "tool_commands.h"
#include "tool_output.h"

namespace {

constexpr const char* kUsage = "log2gpx LOG [GPX]";

int RunLog2GpxCommand(int argc, char** argv);
const ToolCommandRegistration kLog2GpxRegistration{"log2gpx", kUsage, RunLog2GpxCommand};

bool ReadWholeFile(const char* path, std::string& text) {
  std::FILE* in = std::fopen(path, "rb");
  if (in == nullptr) return false;
  char chunk[1 << 16];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, got);
  const bool ok = std::ferror(in) == 0;
  std::fclose(in);
  return ok;
}

// The last component of a host path, for the document's name.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int RunLog2GpxCommand(int argc, char** argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
    std::printf("usage: terrix-tool %s\n", kUsage);
    return 0;
  }
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: terrix-tool %s\n", kUsage);
    return 2;
  }
  std::string logText;
  if (!ReadWholeFile(argv[1], logText)) {
    std::fprintf(stderr, "terrix-tool log2gpx: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string gpx = LogToGpx(logText, BaseName(argv[1]), host::PcToUtf8);

  if (!WriteToolOutput("log2gpx", argc < 3 ? nullptr : argv[2], gpx)) return 1;
  return 0;
}

}  // namespace
