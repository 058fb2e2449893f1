#pragma once
// A receiver at a fixed line speed behind a pseudo-terminal: the test holds
// the receiver's end, TERRIX opens the other end (devicePath()) as its serial
// device. Like a real line, the receiver's sentences are readable only while
// the device end runs at the receiver's speed; at any other speed they arrive
// as noise (bytes with the high bit set, so never a "$" or a line end). The
// device end's speed is read back on the receiver's end, which shares its
// termios.
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class GarblingReceiver {
 public:
  // Sends `sentences` (CR LF added) over and over, all of them every `period`.
  GarblingReceiver(speed_t speed, std::vector<std::string> sentences,
                   std::chrono::milliseconds period = std::chrono::milliseconds(250))
      : speed_(speed), sentences_(std::move(sentences)), period_(period) {
    char name[128];
    termios raw{};
    ::cfmakeraw(&raw);
    // Not the receiver's speed, until someone sets it.
    ::cfsetspeed(&raw, speed == B50 ? B75 : B50);
    if (::openpty(&receiverEnd_, &heldDeviceEnd_, name, &raw, nullptr) != 0) return;
    ::fcntl(receiverEnd_, F_SETFL, ::fcntl(receiverEnd_, F_GETFL) | O_NONBLOCK);
    devicePath_ = name;
    sender_ = std::thread([this] { Send(); });
  }
  ~GarblingReceiver() {
    Unplug();
    if (heldDeviceEnd_ >= 0) ::close(heldDeviceEnd_);
  }
  GarblingReceiver(const GarblingReceiver&) = delete;
  GarblingReceiver& operator=(const GarblingReceiver&) = delete;

  bool ok() const { return !devicePath_.empty(); }
  const std::string& devicePath() const { return devicePath_; }
  // The speed the device end runs at now.
  speed_t DeviceSpeed() const {
    termios mode{};
    return ::tcgetattr(receiverEnd_, &mode) == 0 ? ::cfgetospeed(&mode) : speed_t(0);
  }
  // As gpsd does with the devices it serves (false: lets go again).
  void HoldExclusively(bool on) { ::ioctl(heldDeviceEnd_, on ? TIOCEXCL : TIOCNXCL); }
  // The cable pulled: the device end sees the line hang up.
  void Unplug() {
    stop_ = true;
    if (sender_.joinable()) sender_.join();
    if (receiverEnd_ >= 0) ::close(receiverEnd_);
    receiverEnd_ = -1;
    if (heldDeviceEnd_ >= 0) ::close(heldDeviceEnd_);
    heldDeviceEnd_ = -1;
  }

 private:
  void Send() {
    auto next = std::chrono::steady_clock::now();
    while (!stop_) {
      const bool clean = DeviceSpeed() == speed_;
      std::string bytes;
      for (const std::string& sentence : sentences_) bytes += sentence + "\r\n";
      if (!clean) {
        for (char& c : bytes) c = char(0x80 | ((c * 7) & 0x7F));
      }
      // What the device end does not take is lost, as on a wire.
      if (::write(receiverEnd_, bytes.data(), bytes.size()) < 0) {
      }
      next += period_;
      std::this_thread::sleep_until(next);
    }
  }

  speed_t speed_;
  std::vector<std::string> sentences_;
  std::chrono::milliseconds period_;
  int receiverEnd_ = -1;
  int heldDeviceEnd_ = -1;  // so that the line is up before TERRIX opens it
  std::string devicePath_;
  std::atomic<bool> stop_{false};
  std::thread sender_;
};

}  // namespace testing_support
