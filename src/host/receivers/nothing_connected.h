#pragma once
#include "pc/devices/serial_back_end.h"

namespace host {

// A serial port with no cable in it: nothing ever arrives, what is sent goes
// nowhere, and no modem line is up.
class NothingConnected : public pc::SerialBackEnd {
 public:
  pc::Cycles NextByteTime(pc::Cycles) override { return kNever; }
  std::uint8_t TakeByte() override { return 0; }
  void Send(std::uint8_t) override {}
  void SetLineSettings(const pc::LineSettings&) override {}
  void SetModemOutputs(bool, bool) override {}
  pc::ModemInputs GetModemInputs() override { return {}; }
};

}  // namespace host
