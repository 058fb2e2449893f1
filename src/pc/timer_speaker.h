#pragma once
#include <cstdint>
#include <functional>

#include "pc/io_bus.h"
#include "pc/time_units.h"

namespace pc {

// Timer channel 2 (ports 0x42/0x43) and port 0x61, as far as they make the
// speaker sound: the channel's divisor gives the pitch, bits 0 and 1 of port
// 0x61 open the gate and connect the speaker.
class TimerSpeaker : public IoDevice {
 public:
  static constexpr std::uint16_t kChannel2Port = 0x42;
  static constexpr std::uint16_t kControlPort = 0x43;
  static constexpr std::uint16_t kSystemControlPort = 0x61;

  // Called whenever what the speaker plays changes: on/off and the pitch (Hz).
  using Listener = std::function<void(bool on, double hertz, std::uint16_t divisor)>;
  void SetListener(Listener listener) { listener_ = std::move(listener); }

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;

  bool SpeakerOn() const { return (portB_ & 0x03) == 0x03 && divisor_ != 0; }
  std::uint16_t divisor() const { return divisor_; }
  double Hertz() const { return divisor_ ? double(kTimerInputHz) / divisor_ : 0.0; }

 private:
  void Notify();

  std::uint8_t portB_ = 0;
  std::uint16_t divisor_ = 0;
  std::uint16_t pendingLow_ = 0;
  bool expectHighByte_ = false;
  bool lastOn_ = false;
  std::uint16_t lastDivisor_ = 0;
  Listener listener_;
};

}  // namespace pc
