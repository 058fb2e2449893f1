#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace host {

// Screenshots taken at given clock ticks of a run ("TICK:FILE.png,TICK:FILE.png"),
// for checking screens that a run passes through, such as the logo.
class ScheduledScreenshots : public pc::EventSource {
 public:
  struct Shot {
    std::uint32_t tick;  // ticks since the run started
    std::string path;
  };

  explicit ScheduledScreenshots(pc::Machine& machine) : machine_(machine) {}
  static bool Parse(const std::string& text, std::vector<Shot>& shots, std::string& error);
  void SetShots(std::vector<Shot> shots) { shots_ = std::move(shots); }

  // A screenshot could not be written (each was reported when it failed).
  bool failed() const { return failed_; }

  pc::Cycles NextDue(pc::Cycles now) override;
  void Pump(pc::Cycles now) override;

 private:
  pc::Machine& machine_;
  std::vector<Shot> shots_;
  std::vector<std::uint8_t> frame_;
  bool failed_ = false;
};

}  // namespace host
