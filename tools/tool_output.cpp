#include "tool_output.h"

#include <cstdio>
#include <cstring>

bool WriteToolOutput(const char* command, const char* path, const std::string& text) {
  const bool toStdout = path == nullptr || std::strcmp(path, "-") == 0;
  std::FILE* out = toStdout ? stdout : std::fopen(path, "wb");
  bool ok = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (out != nullptr) ok = (toStdout ? std::fflush(out) : std::fclose(out)) == 0 && ok;
  if (!ok) std::fprintf(stderr, "terrix-tool %s: cannot write %s\n", command, toStdout ? "standard output" : path);
  return ok;
}
