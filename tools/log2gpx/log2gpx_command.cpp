// terrix-tool log2gpx: a log file of the program as GPX 1.1, for map programs
// and gpsbabel: the fixes as a track, the notes as waypoints.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gps/log_to_gpx.h"
#include "host/charset/cp437.h"
#include "tool_arguments.h"
#include "tool_commands.h"
#include "tool_output.h"

namespace {

constexpr const char* kUsage = "log2gpx LOG [GPX]  (LOG or GPX \"-\": standard input or output)";
constexpr char kCommand[] = "log2gpx";

int RunLog2GpxCommand(int argc, char** argv);
// One line for each operand, in --help.
const char kArguments[] =
    "  LOG        a TERRIX log file (*.LOG; \"-\": standard input)\n"
    "  GPX        the GPX 1.1 file to write: the fixes as a track, each $NOTE as a waypoint\n"
    "             (standard output without GPX or with \"-\")\n";

const ToolCommandRegistration kLog2GpxRegistration{kCommand, kUsage, RunLog2GpxCommand, kArguments};

// The command line: the log to read and where its GPX goes.
struct Log2GpxOptions {
  std::string log;
  std::string gpx = "-";
};

bool ParseLog2GpxOptions(int argc, char** argv, Log2GpxOptions& options, std::string& error) {
  tool_arguments::ArgumentReader arguments(argc, argv);
  std::vector<std::string> names;
  while (arguments.Next()) {
    if (arguments.IsOperand() && names.size() < 2) names.push_back(arguments.Current());
    else arguments.Unknown();
  }
  if (!arguments.Finish(error)) return false;
  if (names.empty()) {
    error = "needs the log file to read";
    return false;
  }
  options.log = names[0];
  if (names.size() > 1) options.gpx = names[1];
  return true;
}

// The last component of a host path, for the document's name.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int RunLog2GpxCommand(int argc, char** argv) {
  Log2GpxOptions options;
  std::string error;
  if (!ParseLog2GpxOptions(argc, argv, options, error)) return tool_arguments::UsageError(kCommand, kUsage, error);
  std::string logText;
  if (!tool_arguments::ReadInput(options.log, logText, error)) return tool_arguments::Failure(kCommand, error);
  const std::string name = options.log == "-" ? "standard input" : BaseName(options.log);
  const std::string gpx = LogToGpx(logText, name, host::PcToUtf8);
  return WriteToolOutput(kCommand, options.gpx.c_str(), gpx) ? tool_arguments::kSucceeded : tool_arguments::kFailed;
}

}  // namespace
