#pragma once
// A machine for unit tests: a virtual clock, a frontend that records the
// speaker and takes queued keys, and drive C: on a fresh temporary folder.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/host_interfaces.h"
#include "pc/machine.h"
#include "support/temp_folder.h"

namespace testing_support {

class TestClock : public pc::Clock {
 public:
  pc::Cycles Now() override { return now; }
  bool IsVirtual() const override { return true; }
  void AdvanceTo(pc::Cycles when) override {
    if (when > now) now = when;
    // A test that waits for input nobody will give must fail, not hang.
    if (now > limit) throw std::runtime_error("virtual time ran past the test's limit");
  }
  double TimeOfDayAtStart() const override { return timeOfDay; }
  pc::Cycles now = 0;
  pc::Cycles limit = pc::TicksToCycles(18 * 3600);  // an hour of ticks
  double timeOfDay = pc::kVirtualTimeOfDayAtStart;  // seconds since midnight
};

class TestFrontend : public pc::Frontend {
 public:
  struct SpeakerEvent {
    bool on;
    double hertz;
  };
  void Present(const std::vector<std::uint8_t>& pixels) override { frame = pixels; }
  void Speaker(bool on, double hertz) override { speaker.push_back({on, hertz}); }
  // Hands over one key at a time, as a typist would, so that a long queue
  // never overflows the 15-key buffer.
  void PollInput(std::vector<std::uint16_t>& keys, bool& closeRequested) override {
    if (!queuedKeys.empty()) {
      keys.push_back(queuedKeys.front());
      queuedKeys.erase(queuedKeys.begin());
    }
    closeRequested = closeRequest;
  }
  void WaitForInput(int) override {}
  void Wake() override {}

  std::vector<std::uint8_t> frame;
  std::vector<SpeakerEvent> speaker;
  std::vector<std::uint16_t> queuedKeys;
  bool closeRequest = false;
};

// Owns a temporary folder that is drive C: and a machine that is current
// while the object lives.
class TestMachine {
 public:
  TestMachine() {
    machine = std::make_unique<pc::Machine>(clock, frontend, folder.string());
    pc::SetCurrent(machine.get());
  }
  ~TestMachine() {
    pc::SetCurrent(nullptr);
    machine.reset();
  }

  void WriteFile(const std::string& name, const std::string& bytes) const { temp.WriteFile(name, bytes); }
  std::string ReadFile(const std::string& name) const { return temp.ReadFile(name); }
  std::uint32_t Ticks() const { return machine->Ticks(); }

  TempFolder temp{"terrix-test"};
  std::filesystem::path folder = temp.path();  // drive C:
  TestClock clock;
  TestFrontend frontend;
  std::unique_ptr<pc::Machine> machine;
};

}  // namespace testing_support
