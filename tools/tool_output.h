#pragma once
#include <string>

#include "host/output_file.h"

// Writes a subcommand's whole result to `path` ("-" or nullptr: standard
// output), a file as an output file of ours (host::OutputFile); on failure
// says so on standard error, naming the subcommand.
bool WriteToolOutput(const char* command, const char* path, const std::string& text);

// A subcommand's result written as it is made, for results too large to
// hold: to `path` as an output file of ours, put in place by Commit, or to
// standard output for "-". Failures are said on standard error, naming the
// subcommand, as WriteToolOutput says them.
class ToolOutputStream {
 public:
  explicit ToolOutputStream(const char* command) : command_(command) {}
  // False (and said) when the file cannot be made.
  bool Open(const std::string& path);
  // Writes bytes; a failure is kept and said by Commit.
  void Write(const std::string& bytes);
  // True when every byte was written and the file is in place; else says why.
  bool Commit();

 private:
  const char* command_;
  bool standardOutput_ = false;
  int standardOutputError_ = 0;
  host::OutputFile file_;
};
