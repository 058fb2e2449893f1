#pragma once
#include <string>

#include "host/receivers/stream_back_end.h"

namespace host {

// A new pseudo-terminal whose far side another program opens as if it were
// the serial device (gpsfake, a terminal program, a test). The far side is
// held open here as well, in raw mode, so that the pseudo-terminal outlives
// the programs that come and go on it.
class PseudoTerminalConnector : public StreamConnector {
 public:
  // Opens the pseudo-terminal at once and tells its name on standard error:
  // "terrix: COM1 is /dev/pts/N".
  explicit PseudoTerminalConnector(std::string portName);
  ~PseudoTerminalConnector() override;

  std::string Describe() const override { return "pty " + farSideName_; }
  int Open(std::string& error, int stopFd) override;
  void Close(int fd) override;
  // The name a peer opens, empty when no pseudo-terminal could be made.
  const std::string& farSideName() const { return farSideName_; }

 private:
  bool Create(std::string& error);

  std::string portName_;
  int master_ = -1;  // made but not yet handed to the back end
  int farSide_ = -1;
  std::string farSideName_;
};

}  // namespace host
