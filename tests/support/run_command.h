#pragma once
// Running a program of ours, or a peer, through the shell as a user would.
#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace testing_support {

// The exit status of a shell command line; -1 when it did not end by exiting
// (a signal, or no shell at all).
inline int ExitCodeOf(const std::string& command) {
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
