#pragma once
#include <signal.h>

#include <string>

namespace host {

// The temporary files of our output files that a signal to end the process
// takes with it: SIGINT (Ctrl-C) or SIGTERM would otherwise leave a
// half-written copy beside every output, under a name no later run knows as
// its own. A file is remembered from when it is made until it is renamed
// into place or removed.
void RememberTemporaryFile(const std::string& path);
void ForgetTemporaryFile(const std::string& path);

// From now on, SIGINT, SIGTERM and SIGHUP remove the temporary files
// remembered, then end the process as the signal would have (its status
// tells the signal). For programs that write output files and have no
// handling of these signals of their own, such as terrix-tool.
void RemoveTemporaryFilesOnSignal();

// While one lives, those signals wait: for steps that must not be cut
// between two renames.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;  // the thread's signal mask before
};

}  // namespace host
