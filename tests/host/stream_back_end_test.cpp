// The reader thread of a stream far end against a source that always has
// data: a pipe kept full by the test. Waits are bounded generously; nothing
// here measures speed.
#include "host/stream_back_end.h"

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
  // Takes `count` bytes as the UART would and checks that they continue the stream.
  void TakeAndCheck(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_TRUE(WaitFor([this] { return ByteWaiting(); })) << "byte " << taken_;
      ASSERT_EQ(backEnd_->TakeByte(), StreamByte(taken_)) << "byte " << taken_;
      ++taken_;
    }
  }

  int watch_ = -1;
  int writeEnd_ = -1;
  std::size_t written_ = 0;
  std::size_t taken_ = 0;
  std::atomic<int> wakes_{0};
  std::unique_ptr<StreamBackEnd> backEnd_;
};

TEST_F(FloodedBackEndTest, AFullQueueLeavesTheSourceUnreadUntilTheUartMakesRoom) {
  TopUp();
  ASSERT_GT(written_, StreamBackEnd::kQueueLimit);
  ASSERT_TRUE(WaitFor([this] { return ByteWaiting(); }));
  // The reader has had ample time to drain the pipe, had it gone on reading.
  std::this_thread::sleep_for(300ms);
  EXPECT_GE(std::size_t(InPipe()), written_ - StreamBackEnd::kQueueLimit);

  // Every byte arrives, in order, as the UART takes them: the reader goes on
  // where it stopped, and a source kept full loses nothing.
  for (int round = 0; round < 4; ++round) {
    TakeAndCheck(3 * StreamBackEnd::kQueueLimit);
    TopUp();
  }
}

TEST_F(FloodedBackEndTest, TheProgramIsWokenOnlyWhenBytesArriveInAnEmptyQueue) {
  ASSERT_TRUE(WaitFor([this] { return backEnd_->Connected(); }));
  ASSERT_TRUE(WaitFor([this] { return wakes_ >= 1; }));  // the far end came
  int atConnect = wakes_;
  for (int round = 0; round < 8; ++round) {
    TopUp();
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(wakes_ - atConnect, 1);

  // An emptied queue wakes the program again when the next bytes come.
  TakeAndCheck(written_ - taken_);
  EXPECT_FALSE(ByteWaiting());
  int beforeMore = wakes_;
  TopUp();
  EXPECT_TRUE(WaitFor([&] { return wakes_ > beforeMore; }));
  TakeAndCheck(16);
}

}  // namespace
}  // namespace host
