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
  static constexpr std::uint16_t kFirstPort = 0x40;  // channel 0; the timer spans 0x40 to 0x43
  static constexpr std::uint16_t kChannel2Port = 0x42;
  static constexpr std::uint16_t kControlPort = 0x43;
  static constexpr std::uint16_t kSystemControlPort = 0x61;

  // Control word: channel in bits 6 and 7, access in bits 4 and 5, mode in
  // bits 1 to 3, binary counting in bit 0.
  static constexpr int kControlChannelShift = 6;
  static constexpr std::uint8_t kChannel2 = 2;
  // Channel 2, low byte then high byte, mode 3 (square wave), binary: the
  // speaker's tone.
  static constexpr std::uint8_t kChannel2SquareWave = 0xB6;
  // Port 0x61: bit 0 opens the gate of channel 2, bit 1 connects its output
  // to the speaker.
  static constexpr std::uint8_t kSpeakerGate = 0x01;
  static constexpr std::uint8_t kSpeakerData = 0x02;
  static constexpr std::uint8_t kSpeakerBits = kSpeakerGate | kSpeakerData;

  // Called whenever what the speaker plays changes: on/off and the pitch (Hz).
  using Listener = std::function<void(bool on, double hertz, std::uint16_t divisor)>;
  void SetListener(Listener listener) { listener_ = std::move(listener); }

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;

  bool SpeakerOn() const { return (portB_ & kSpeakerBits) == kSpeakerBits && divisor_ != 0; }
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
