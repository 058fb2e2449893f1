/*
 * Port writes set the divisor and gate bits, and Notify passes on only changes in what is heard.
 */
#include "pc/devices/timer_speaker.h"

namespace pc {

std::uint8_t TimerSpeaker::In(std::uint16_t port) {
  if (port == kSystemControlPort) return portB_;
  return 0;
}

void TimerSpeaker::Out(std::uint16_t port, std::uint8_t value) {
  if (port == kSystemControlPort) {
    portB_ = value;
    Notify();
  } else if (port == kControlPort) {
    // Only channel 2 with low-then-high byte access is used for sound.
    if ((value >> kControlChannelShift) == kChannel2) expectHighByte_ = false;
  } else if (port == kChannel2Port) {
    if (!expectHighByte_) {
      pendingLow_ = value;
      expectHighByte_ = true;
    } else {
      // Joined only now, so Notify never sees half a divisor: 0xA9 then 0x04 gives 0x04A9, or
      // 1193.
      divisor_ = std::uint16_t(pendingLow_ | (value << 8));
      expectHighByte_ = false;
      Notify();
    }
  }
}

void TimerSpeaker::Notify() {
  bool on = SpeakerOn();
  // A divisor changed while the speaker stays off goes unreported until it turns on.
  if (on == lastOn_ && (!on || divisor_ == lastDivisor_)) return;
  lastOn_ = on;
  lastDivisor_ = divisor_;
  if (listener_) listener_(on, Hertz(), divisor_);
}

}  // namespace pc
