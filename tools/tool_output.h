#pragma once
#include <string>

// Writes a subcommand's whole result to `path` ("-" or nullptr: standard
// output), a file as an output file of ours (host::OutputFile); on failure
// says so on standard error, naming the subcommand.
bool WriteToolOutput(const char* command, const char* path, const std::string& text);
