#include "tool_output.h"

#include <cstdio>
#include <cerrno>
#include <cstring>

#include "host/output_file.h"
#include "tool_arguments.h"

bool WriteToolOutput(const char* command, const char* path, const std::string& text) {
  if (path == nullptr || std::strcmp(path, "-") == 0) {
    const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    if (!ok) std::fprintf(stderr, "terrix-tool %s: %s\n", command, tool_arguments::CannotWrite("standard output: " + std::string(std::strerror(errno))).c_str());
    return ok;
  }
  // A file is put in place only when complete: a failed write leaves what was there.
  std::string error;
  if (host::WriteOutputFile(path, text, error)) return true;
  std::fprintf(stderr, "terrix-tool %s: %s\n", command, tool_arguments::CannotWrite(error).c_str());
  return false;
}
