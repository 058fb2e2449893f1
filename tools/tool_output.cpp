#include "tool_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/output_file.h"
#include "tool_arguments.h"

bool WriteToolOutput(const char* command, const char* path, const std::string& text) {
  if (path == nullptr || std::strcmp(path, "-") == 0) {
    const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    if (!ok) tool_arguments::Failure(command, tool_arguments::CannotWriteStandardOutput(errno));
    return ok;
  }
  // A file is put in place only when complete: a failed write leaves what was there.
  std::string error;
  if (host::WriteOutputFile(path, text, error)) return true;
  tool_arguments::Failure(command, tool_arguments::CannotWrite(error));
  return false;
}
