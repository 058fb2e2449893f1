#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace host {

// Keys typed from a script, one at a time, each when the program finds the
// keyboard buffer empty. In the script text:
//   \r Enter   \e Escape   \b Backspace   \\ a backslash   \xNN any character
//   \0X the extended key with scan character X (\0H is cursor up)
//   \[N] let N clock ticks of waiting pass before the next key is typed
// Every other byte is the key that types it (pc/bios_keys.h); a raw line
// break types nothing.
class KeyScript : public pc::KeyFeeder {
 public:
  struct Key {
    std::uint16_t word;
    std::uint32_t delayTicks;  // waiting ticks before this key
  };

  KeyScript(pc::Machine& machine, std::vector<Key> keys) : machine_(machine), keys_(std::move(keys)) {}

  // Parses a script; on a malformed escape, returns false with a message.
  static bool Parse(const std::string& script, std::vector<Key>& keys, std::string& error);
  static bool Load(const std::string& path, std::vector<Key>& keys, std::string& error);

  bool TypeNextKey(pc::Cycles now) override;
  pc::Cycles NextDue(pc::Cycles now) override;
  bool Exhausted() const override { return next_ >= keys_.size(); }

 private:
  pc::Machine& machine_;
  std::vector<Key> keys_;
  std::size_t next_ = 0;
  bool countingDown_ = false;
  pc::Cycles due_ = 0;
};

}  // namespace host
