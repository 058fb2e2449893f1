/*
 * Sends a command's result to a file or to standard output, in one call or piece by piece, and
 * reports a failure on standard error in the shared wording. The stream goes through Open, then
 * Write as often as needed, then Commit. Write reports nothing, so only Commit's result tells
 * whether the output arrived.
 */
#include "tool_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/output_file.h"
#include "tool_arguments.h"

bool WriteToolOutput(const char* command, const char* path, const std::string& text) {
  if (path == nullptr || std::strcmp(path, "-") == 0) {
    // Small texts may stay in the buffer until fflush, so a full disk can show only there.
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

bool ToolOutputStream::Open(const std::string& path) {
  standardOutput_ = path == "-";
  if (standardOutput_ || file_.Open(path)) return true;
  tool_arguments::Failure(command_, tool_arguments::CannotWrite(file_.error()));
  return false;
}

void ToolOutputStream::Write(const std::string& bytes) {
  if (!standardOutput_) {
    file_.Write(bytes.data(), bytes.size());
  } else if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() && standardOutputError_ == 0) {
    // Keeps the first errno, so that a later failed write does not replace the original cause.
    standardOutputError_ = errno;
  }
}

bool ToolOutputStream::Commit() {
  if (!standardOutput_) {
    if (file_.Commit()) return true;
    tool_arguments::Failure(command_, tool_arguments::CannotWrite(file_.error()));
    return false;
  }
  if (std::fflush(stdout) != 0 && standardOutputError_ == 0) standardOutputError_ = errno;
  if (standardOutputError_ == 0) return true;
  tool_arguments::Failure(command_, tool_arguments::CannotWriteStandardOutput(standardOutputError_));
  return false;
}
