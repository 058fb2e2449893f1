#include "tool_output.h"

#include <cstdio>
#include <cstring>

#include "host/output_file.h"

bool WriteToolOutput(const char* command, const char* path, const std::string& text) {
  if (path == nullptr || std::strcmp(path, "-") == 0) {
    const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    if (!ok) std::fprintf(stderr, "terrix-tool %s: cannot write standard output\n", command);
    return ok;
  }
  // A file is put in place only when complete: a failed write leaves what was there.
  std::string error;
  if (host::WriteOutputFile(path, text, error)) return true;
  std::fprintf(stderr, "terrix-tool %s: cannot write %s\n", command, error.c_str());
  return false;
}
