// The reader thread of a stream far end against a pipe: one kept full by the
// test, one written in pieces. Waits are bounded generously; nothing
// here measures speed.
#include "host/receivers/stream_back_end.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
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

// Hands the read end of a pipe (or any descriptor) to the back end once.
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

TEST_F(FloodedBackEndTest, LinesEndedByLfAloneOrRunIntoByBinaryArriveAsWholeCrLfLines) {
  ASSERT_TRUE(WaitFor([this] { return backEnd_->Connected(); }));
  const std::string rmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
  const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
  const std::string ubx("\xB5\x62\x01\x07\x00", 5);
  const std::string sent = rmc + "\n" + ubx + gga + "\n" + std::string(3, '\0') + rmc + "\n";
  ASSERT_EQ(::write(writeEnd_, sent.data(), sent.size()), ssize_t(sent.size()));
  const std::string expected = rmc + "\r\n" + gga + "\r\n" + rmc + "\r\n";
  std::string received;
  ASSERT_TRUE(WaitFor([&] {
    while (ByteWaiting()) received.push_back(char(backEnd_->TakeByte()));
    return received.size() >= expected.size();
  }));
  EXPECT_EQ(received, expected);
}

TEST(StreamBackEndBacklog, APseudoTerminalsBacklogIsReadInLargePiecesAsOverTcp) {
  // 2 MB through a pseudo-terminal, which hands over about 4 KB a read. Rested
  // after every such read, the reader would need about 12 s of rests alone;
  // read in pieces of 64 KB it needs under 2 s.
  int feedEnd = -1;
  int readEnd = -1;
  ASSERT_EQ(::openpty(&readEnd, &feedEnd, nullptr, nullptr, nullptr), 0);
  termios raw{};
  ::tcgetattr(feedEnd, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(feedEnd, TCSANOW, &raw);
  ::fcntl(readEnd, F_SETFL, ::fcntl(readEnd, F_GETFL) | O_NONBLOCK);
  auto backEnd = std::make_unique<StreamBackEnd>("COM1", std::make_unique<PipeConnector>(readEnd), [] {});
  const std::string sentence = "$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74\r\n";
  std::string backlog;
  while (backlog.size() < 2 * 1024 * 1024) backlog += sentence;
  const auto start = std::chrono::steady_clock::now();
  std::size_t written = 0;
  while (written < backlog.size()) {
    const ssize_t wrote = ::write(feedEnd, backlog.data() + written, backlog.size() - written);
    ASSERT_GT(wrote, 0);
    written += std::size_t(wrote);
  }
  // The last of it is in the pseudo-terminal's small buffer now.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 8.0) << "seconds to take 2 MB from a pseudo-terminal";
  backEnd.reset();
  ::close(feedEnd);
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
