// Bytes that arrive while the program does not look are taken in one step
// when it next looks, with the same result as one at a time; a program that
// waits for a line is woken for its line end, not for every byte.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/clocks.h"
#include "host/screen/headless_frontend.h"
#include "host/receivers/scripted_serial.h"
#include "host/receivers/serial_setup.h"
#include "pc/machine.h"
#include "com/com_driver.h"
#include "support/temp_folder.h"

namespace {

// A far end whose bytes are all there from one moment on, and that tells how
// far the next line end is, as the live back ends do.
class BytesWaiting : public pc::SerialBackEnd {
 public:
  void Add(const std::string& bytes, pc::Cycles at) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    at_ = at;
  }
  pc::Cycles NextByteTime(pc::Cycles) override { return bytes_.empty() ? kNever : at_; }
  std::uint8_t TakeByte() override {
    std::uint8_t byte = std::uint8_t(bytes_.front());
    bytes_.pop_front();
    return byte;
  }
  std::size_t BytesThroughLineEnd(pc::Cycles, std::size_t limit, pc::Cycles& lastAvailableAt) override {
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
      if (bytes_[i] == '\r' || bytes_[i] == '\n' || i + 1 == limit) {
        lastAvailableAt = at_;
        return i + 1;
      }
    }
    return 0;
  }
  void Send(std::uint8_t) override {}
  void SetLineSettings(const pc::LineSettings&) override {}
  void SetModemOutputs(bool, bool) override {}
  pc::ModemInputs GetModemInputs() override { return {true, true, false, true}; }

 private:
  std::deque<char> bytes_;
  pc::Cycles at_ = 0;
};

// A headless screen that counts the program's sleeps.
class CountingFrontend : public host::HeadlessFrontend {
 public:
  void WaitForInput(int milliseconds) override {
    ++waits;
    HeadlessFrontend::WaitForInput(milliseconds);
  }
  std::atomic<int> waits{0};
};

struct Received {
  std::string bytes;
  int overflow;
};

// COM1 opened on a fresh machine; `bytes` come at once and then `ticks` pass,
// either with the program looking at every byte (a far end that wakes it for
// each) or not looking at all; then it reads what is in the buffer.
Received ReceiveFor(bool lookingAtEveryByte, const std::string& bytes, int ticks) {
  host::VirtualClock clock;
  host::HeadlessFrontend frontend;
  testing_support::TempFolder root{"terrix-drive-c"};
  pc::Machine machine(clock, frontend, root.path().string());
  pc::SetCurrent(&machine);
  Received received;
  {
    auto ports = host::AttachSerialPorts(machine, host::SerialOptions{});
    auto scripted = std::make_unique<host::ScriptedSerial>();
    auto waiting = std::make_unique<BytesWaiting>();
    host::ScriptedSerial* script = scripted.get();
    BytesWaiting* far = waiting.get();
    if (lookingAtEveryByte) {
      ports->Connect(1, std::move(scripted));
    } else {
      ports->Connect(1, std::move(waiting));
    }
    ComOpen("COM1:4800,N,8,1,4096,NON");
    EXPECT_EQ(ComLastError(), 0);
    const pc::Cycles until = clock.Now() + pc::TicksToCycles(std::uint64_t(ticks));
    if (lookingAtEveryByte) {
      script->AddBytes(clock.Now(), bytes);
      while (clock.Now() < until) machine.WaitForEvent();
    } else {
      far->Add(bytes, clock.Now());
      clock.AdvanceTo(until);
    }
    received.overflow = ComOverflow();
    received.bytes = ComRead(1000);
    ComCloseAll();
  }
  pc::SetCurrent(nullptr);
  return received;
}

std::string Numbered(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes.push_back(char(0x20 + i % 90));
  return bytes;
}

TEST(ComReceiveInOneStep, GivesWhatOneAtATimeGives) {
  struct Case {
    const char* name;
    std::string bytes;
    int ticks;
  };
  std::string lines;
  for (int i = 0; i < 4; ++i) lines += "$GPGSV," + Numbered(60) + "\r\n";
  const std::vector<Case> cases = {
      {"all of them, in order", Numbered(100), 10},
      {"129 bytes overflow the 128-byte buffer", Numbered(129), 10},
      {"only what the line carried by then", Numbered(300), 3},
      {"lines beyond the buffer", lines, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Received oneAtATime = ReceiveFor(true, c.bytes, c.ticks);
    const Received oneStep = ReceiveFor(false, c.bytes, c.ticks);
    EXPECT_EQ(oneStep.bytes, oneAtATime.bytes);
    EXPECT_EQ(oneStep.overflow, oneAtATime.overflow);
    EXPECT_FALSE(oneStep.bytes.empty());
  }
}

TEST(ComReceiveInOneStep, AWaitingReaderIsWokenForTheLineEndNotForEveryByte) {
  host::RealClock clock;
  CountingFrontend frontend;
  testing_support::TempFolder root{"terrix-drive-c"};
  pc::Machine machine(clock, frontend, root.path().string());
  pc::SetCurrent(&machine);
  {
    auto ports = host::AttachSerialPorts(machine, host::SerialOptions{});
    auto waiting = std::make_unique<BytesWaiting>();
    BytesWaiting* far = waiting.get();
    ports->Connect(1, std::move(waiting));
    ComOpen("COM1:4800,N,8,1,4096,NON");
    ASSERT_EQ(ComLastError(), 0);
    const std::string sentence = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
    far->Add(sentence + "\r\n" + sentence + "\r\n", clock.Now());
    const int before = frontend.waits;
    for (int i = 0; i < 2; ++i) {
      std::string line;
      ComReadLine(line, 2);
      EXPECT_EQ(ComLastError(), 0);
      EXPECT_EQ(line, sentence);
    }
    // 144 bytes at 4800 baud: one sleep to each line end, and a short one
    // for the LF behind each CR, where one a byte would be 144.
    EXPECT_LE(frontend.waits - before, 8);
    ComCloseAll();
  }
  pc::SetCurrent(nullptr);
}

}  // namespace
