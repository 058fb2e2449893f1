#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "pc/devices/serial_back_end.h"

namespace host {

// A far end that sends bytes at given emulated times and records everything
// the UART tells it, for tests and scripted runs.
class ScriptedSerial : public pc::SerialBackEnd {
 public:
  // bytes are ready to go down the line from `when` on (cycles of emulated
  // time), after everything added before; an earlier time counts as the last one's.
  void AddBytes(pc::Cycles when, const std::string& bytes);
  // A script text: one line of the far end's output per line, as
  //   TICK TEXT
  // with TICK the emulated clock tick (from 0) from which the line is ready and
  // TEXT its bytes, to which CR LF is added. In TEXT, \r \n \\ and \xNN stand
  // for those bytes, and \c at the end leaves out the CR LF. Lines starting
  // with "#" and empty lines are skipped. False with a message on a bad line.
  bool AddScript(const std::string& script, std::string& error);
  bool Load(const std::string& path, std::string& error);

  bool Exhausted() const { return pending_.empty(); }
  // Everything the UART has sent.
  const std::string& sent() const { return sent_; }
  void ClearSent() { sent_.clear(); }
  // Every change of the line settings, the first being the UART's power-on state.
  const std::vector<pc::LineSettings>& settingsHistory() const { return settingsHistory_; }
  pc::LineSettings lineSettings() const { return settingsHistory_.empty() ? pc::LineSettings{} : settingsHistory_.back(); }
  bool dataTerminalReady() const { return dataTerminalReady_; }
  bool requestToSend() const { return requestToSend_; }
  void SetModemInputs(const pc::ModemInputs& inputs) { modemInputs_ = inputs; }

  pc::Cycles NextByteTime(pc::Cycles now) override;
  std::uint8_t TakeByte() override;
  void Send(std::uint8_t byte) override { sent_.push_back(char(byte)); }
  void SetLineSettings(const pc::LineSettings& settings) override { settingsHistory_.push_back(settings); }
  void SetModemOutputs(bool dataTerminalReady, bool requestToSend) override;
  pc::ModemInputs GetModemInputs() override { return modemInputs_; }

 private:
  struct Byte {
    pc::Cycles when;
    std::uint8_t value;
  };
  std::deque<Byte> pending_;
  std::string sent_;
  std::vector<pc::LineSettings> settingsHistory_;
  bool dataTerminalReady_ = false;
  bool requestToSend_ = false;
  // A connected receiver that is ready.
  pc::ModemInputs modemInputs_{true, true, false, true};
};

}  // namespace host
