/*
 * Turns script text into a list of key words with delays, then hands them to the machine one at a
 * time. Load reads a file and passes its text to Parse. TypeNextKey walks the finished list and
 * sets the deadline that NextDue reports.
 */
#include "host/automation/key_script.h"

#include "host/automation/script_text.h"
#include "pc/bios/bios_keys.h"

#include <cctype>
#include <fstream>
#include <limits>
#include <sstream>

namespace host {

using pc::KeyWordForCharacter;

bool KeyScript::Parse(const std::string& script, std::vector<Key>& keys, std::string& error) {
  keys.clear();
  std::uint32_t delay = 0;
  // Each key takes the delay gathered so far and clears it: \[3]\[4]a gives one key after 7 ticks.
  // A delay with no key behind it is dropped.
  auto add = [&](std::uint16_t word) {
    keys.push_back(Key{word, delay});
    delay = 0;
  };
  for (std::size_t i = 0; i < script.size(); ++i) {
    char c = script[i];
    if (c == '\n' || c == '\r') continue;
    if (c != '\\') {
      add(KeyWordForCharacter(static_cast<unsigned char>(c)));
      continue;
    }
    if (++i >= script.size()) {
      error = "a lone backslash ends the key script";
      return false;
    }
    char kind = script[i];
    switch (kind) {
      case 'r': add(KeyWordForCharacter(13)); break;
      case 'e': add(KeyWordForCharacter(27)); break;
      case 'b': add(KeyWordForCharacter(8)); break;
      case '\\': add(KeyWordForCharacter('\\')); break;
      case 'x': {
        unsigned char byte = 0;
        if (!ReadHexByte(script, i + 1, byte)) {
          error = "\\x needs two hexadecimal digits";
          return false;
        }
        add(KeyWordForCharacter(byte));
        // Stops on the second digit; the loop's own step then moves past it.
        i += 2;
        break;
      }
      case '0': {
        if (i + 1 >= script.size()) {
          error = "\\0 needs a scan character";
          return false;
        }
        add(pc::ExtendedKeyWord(static_cast<unsigned char>(script[++i])));
        break;
      }
      case '[': {
        std::size_t close = script.find(']', i);
        std::string number = close == std::string::npos ? "" : script.substr(i + 1, close - i - 1);
        // A missing bracket arrives here as an empty number. Nine digits at most keep the value,
        // up to 999999999, within 32 bits.
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos ||
            number.size() > 9) {
          error = "\\[N] needs a number of ticks";
          return false;
        }
        delay += std::uint32_t(std::stoul(number));
        i = close;
        break;
      }
      default:
        error = std::string("unknown escape \\") + kind + " in the key script";
        return false;
    }
  }
  return true;
}

bool KeyScript::Load(const std::string& path, std::vector<Key>& keys, std::string& error) {
  std::string script;
  return ReadScriptFile(path, "key script", script, error) && Parse(script, keys, error);
}

bool KeyScript::TypeNextKey(pc::Cycles now) {
  if (Exhausted()) return false;
  const Key& key = keys_[next_];
  if (key.delayTicks > 0) {
    // The delay counts the program's waiting, from the moment it is ready for the key.
    if (!countingDown_) {
      countingDown_ = true;
      due_ = now + pc::TicksToCycles(key.delayTicks);
    }
    if (now < due_) return false;
  }
  // Cleared so that the next delayed key sets its own deadline instead of finding this one already
  // past.
  countingDown_ = false;
  ++next_;
  return machine_.PushKey(key.word);
}

pc::Cycles KeyScript::NextDue(pc::Cycles) {
  // The maximum stands for no deadline: a delay starts counting only when TypeNextKey first meets
  // its key.
  return countingDown_ ? due_ : std::numeric_limits<pc::Cycles>::max();
}

}  // namespace host
