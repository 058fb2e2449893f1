// What a far end that keeps failing the same way says on standard error: the
// condition once, and again only when it changes. Real sockets and files on
// the real clock; waits are bounded generously.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "host/receivers/serial_device.h"
#include "host/receivers/serial_network.h"
#include "host/receivers/stream_back_end.h"
#include "support/loopback_peer.h"
#include "support/open_counter.h"
#include "support/temp_folder.h"
#include "support/wait_for.h"

namespace host {
namespace {

using namespace std::chrono_literals;
using testing_support::WaitFor;

int LineCount(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

// Everything the back end has for the line now.
std::string TakeAll(StreamBackEnd& backEnd) {
  std::string bytes;
  while (backEnd.NextByteTime(0) != pc::SerialBackEnd::kNever) bytes.push_back(char(backEnd.TakeByte()));
  return bytes;
}

// A peer that accepts and hangs up at once, again on every try: a server
// that refuses its clients, a port taken by something else.
TEST(BackEndNotices, APeerThatHangsUpAtOnceIsToldOfOnce) {
  struct Case {
    const char* kind;
    std::function<std::unique_ptr<StreamConnector>(const std::string& port)> make;
  } cases[] = {
      {"tcp", [](const std::string& port) { return std::make_unique<TcpConnector>("127.0.0.1", port); }},
      {"gpsd", [](const std::string& port) { return std::make_unique<GpsdConnector>("127.0.0.1", port); }},
  };
  for (const Case& c : cases) {
    testing_support::LoopbackPeer peer([](int, const std::atomic<bool>&) {});
    ASSERT_TRUE(peer.ok());
    testing::internal::CaptureStderr();
    {
      StreamBackEnd backEnd("COM1", c.make(std::to_string(peer.port())), nullptr);
      // Three connections: two retries after the first.
      EXPECT_TRUE(WaitFor([&] { return peer.ended() >= 3; }, 20s)) << c.kind;
    }
    const std::string notices = testing::internal::GetCapturedStderr();
    EXPECT_EQ(LineCount(notices), 1) << c.kind << "\n" << notices;
    EXPECT_EQ(notices.rfind(std::string("terrix: COM1 ") + c.kind + ":127.0.0.1:", 0), 0u) << notices;
  }
}

// A regular file named as the device is read to its end once, and again only
// once it is written again.
TEST(BackEndNotices, AFileNamedAsTheDeviceIsReadAgainOnlyOnceWrittenAgain) {
  testing_support::TempFolder folder{"terrix-file-device"};
  const std::string first = "$GPGLL,4916.45,N,12311.12,W,225444,A*31\r\n";
  const std::string second = "$GPGLL,4916.46,N,12311.12,W,225445,A*33\r\n";
  folder.WriteFile("receiver.nmea", first);
  const std::string path = folder.Path("receiver.nmea");
  testing_support::OpenCounter opens(path);
  ASSERT_TRUE(opens.ok());
  testing::internal::CaptureStderr();
  std::string received;
  {
    StreamBackEnd backEnd("COM1", std::make_unique<SerialDeviceConnector>(path), nullptr);
    // Long enough for two retries.
    const auto until = std::chrono::steady_clock::now() + 7500ms;
    while (std::chrono::steady_clock::now() < until) {
      received += TakeAll(backEnd);
      std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(received, first) << "read once";
    EXPECT_EQ(opens.Count(), 1);
    folder.WriteFile("receiver.nmea", second);
    EXPECT_TRUE(WaitFor([&] { return (received += TakeAll(backEnd)) == first + second; }, 8s)) << received;
  }
  const std::string notices = testing::internal::GetCapturedStderr();
  const std::string closed = "terrix: COM1 " + path + ": closed; trying again every 3 s\n";
  EXPECT_EQ(notices, closed + "terrix: COM1 " + path + " is back\n" + closed);
}

}  // namespace
}  // namespace host
