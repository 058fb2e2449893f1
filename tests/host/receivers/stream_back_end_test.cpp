// The reader thread of a stream far end against a pipe: one kept full by the
// test, one written in pieces. Waits are bounded generously; nothing
// here measures speed.
#include "host/receivers/stream_back_end.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "support/wait_for.h"

namespace host {
namespace {

using namespace std::chrono_literals;

using testing_support::WaitFor;

// The byte at a position of the test's stream: a pattern that shows a lost or
// reordered byte.
std::uint8_t StreamByte(std::size_t position) { return std::uint8_t(position % 251); }

// Hands the read end of a pipe to the back end once.
class PipeConnector : public StreamConnector {
 public:
  explicit PipeConnector(int readEnd) : readEnd_(readEnd) {}
  std::string Describe() const override { return "pipe"; }
  int Open(std::string& error, int) override {
    if (readEnd_ < 0) error = "used";
    return std::exchange(readEnd_, -1);
  }

 private:
  int readEnd_;
};

class FloodedBackEndTest : public ::testing::Test {
 protected:
  FloodedBackEndTest() {
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
    // A second descriptor of the read end tells how much is still in the pipe.
    watch_ = ::dup(ends[0]);
    writeEnd_ = ends[1];
    backEnd_ = std::make_unique<StreamBackEnd>("COM1", std::make_unique<PipeConnector>(ends[0]), [this] { ++wakes_; });
  }
  ~FloodedBackEndTest() override {
    backEnd_.reset();
    ::close(watch_);
    ::close(writeEnd_);
  }

  // Fills the pipe with the next bytes of the stream, as far as it takes them.
  void TopUp() {
    std::uint8_t block[4096];
    for (;;) {
      for (std::size_t i = 0; i < sizeof block; ++i) block[i] = StreamByte(written_ + i);
      ssize_t wrote = ::write(writeEnd_, block, sizeof block);
      if (wrote <= 0) return;
      written_ += std::size_t(wrote);
    }
  }
  int InPipe() const {
    int count = 0;
    ::ioctl(watch_, FIONREAD, &count);
    return count;
  }
  bool ByteWaiting() { return backEnd_->NextByteTime(0) != pc::SerialBackEnd::kNever; }
  int watch_ = -1;
  int writeEnd_ = -1;
  std::size_t written_ = 0;
  std::atomic<int> wakes_{0};
  std::unique_ptr<StreamBackEnd> backEnd_;
};

TEST_F(FloodedBackEndTest, ASourceThatAlwaysHasDataIsReadWhileNobodyTakesBytes) {
  // Far more than the line carries, of bytes without a line end: the reader
  // goes on reading, and keeps no more than a line's worth of them.
  for (int round = 0; round < 6; ++round) {
    TopUp();
    ASSERT_TRUE(WaitFor([this] { return InPipe() == 0; })) << "round " << round;
  }
  EXPECT_GT(written_, std::size_t(6 * 4096));
  EXPECT_FALSE(ByteWaiting()) << "a flood without sentences is dropped whole";
}

TEST_F(FloodedBackEndTest, TheProgramIsWokenForLineEndsNotForEveryRead) {
  ASSERT_TRUE(WaitFor([this] { return backEnd_->Connected(); }));
  ASSERT_TRUE(WaitFor([this] { return wakes_ >= 1; }));  // the far end came
  const int atConnect = wakes_;
  // A sentence in pieces, as a slow line brings it: no wake before its end.
  const std::string sentence = "$GPGLL,4916.45,N,12311.12,W,225444,A*31\r\n";
  std::size_t at = 0;
  for (; at + 8 < sentence.size(); at += 8) {
    ASSERT_EQ(::write(writeEnd_, sentence.data() + at, 8), 8);
    std::this_thread::sleep_for(30ms);
  }
  EXPECT_EQ(wakes_, atConnect);
  ASSERT_EQ(::write(writeEnd_, sentence.data() + at, sentence.size() - at), ssize_t(sentence.size() - at));
  EXPECT_TRUE(WaitFor([&] { return wakes_ > atConnect; }));
  std::string received;
  while (ByteWaiting()) received.push_back(char(backEnd_->TakeByte()));
  EXPECT_EQ(received, sentence);
}

// A pipe that says whether it has modem lines, and counts the reader's looks
// at them.
class ModemLinesConnector : public PipeConnector {
 public:
  ModemLinesConnector(int readEnd, bool hasModemLines, std::atomic<int>& looks)
      : PipeConnector(readEnd), hasModemLines_(hasModemLines), looks_(looks) {}
  pc::ModemInputs ModemInputsOf(int fd) override {
    ++looks_;
    return PipeConnector::ModemInputsOf(fd);
  }
  bool HasModemLines(int) override { return hasModemLines_; }

 private:
  bool hasModemLines_;
  std::atomic<int>& looks_;
};

// A silent far end without modem lines (TCP, a pseudo-terminal) lets the
// reader sleep until data comes; one with them (a serial device) is looked
// at now and then, so that a change of CTS is seen.
TEST(StreamBackEndTest, TheReaderLooksAtModemLinesOnlyWhereThereAreAny) {
  for (bool hasModemLines : {false, true}) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
    std::atomic<int> looks{0};
    {
      StreamBackEnd backEnd("COM1", std::make_unique<ModemLinesConnector>(ends[0], hasModemLines, looks), [] {});
      ASSERT_TRUE(WaitFor([&] { return backEnd.Connected(); }));
      const int atConnect = looks;
      if (hasModemLines) {
        EXPECT_TRUE(WaitFor([&] { return looks >= atConnect + 3; })) << "the modem lines are watched";
      } else {
        std::this_thread::sleep_for(1s);
        EXPECT_LE(looks - atConnect, 1) << "woken for nothing while the far end is silent";
      }
    }
    ::close(ends[1]);
  }
}

}  // namespace
}  // namespace host
