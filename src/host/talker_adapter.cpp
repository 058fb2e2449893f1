/*
 * Rewrites the talker of RMC and GGA sentences in a byte stream to GP and corrects their checksums
 * to match. Adapt feeds each byte to Take, a state machine that withholds only an undecided
 * address or checksum and passes the rest on. State and held bytes survive between calls, so a
 * sentence may be split anywhere across chunks.
 */
#include "host/talker_adapter.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/script_text.h"

namespace host {

namespace {

constexpr std::size_t kAddressLength = 6;  // "$" + talker + sentence type
const char* const kTalkers[] = {"GN", "GL", "GA", "GB", "BD", "GQ"};
const char* const kTypes[] = {"RMC", "GGA"};

bool IsOneOf(const std::string& text, const char* const* list, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (text == list[i]) return true;
  }
  return false;
}

}  // namespace

TalkerAdapter TalkerAdapter::FromEnvironment() {
  TalkerAdapter adapter;
  const char* value = std::getenv("TERRIX_TALKER");
  if (value == nullptr || *value == '\0') return adapter;
  if (std::strcmp(value, "GP") == 0) {
    adapter.Enable(true);
  } else {
    std::fprintf(stderr, "terrix: TERRIX_TALKER=%s: only GP is known; sentences pass as they come\n", value);
  }
  return adapter;
}

// Gives up on what is held: the bytes go out in order, before the byte that ended the wait.
void TalkerAdapter::Release(std::string& out) {
  out += held_;
  held_.clear();
  state_ = State::Outside;
}

void TalkerAdapter::Take(char byte, std::string& out) {
  switch (state_) {
    case State::Outside:
      break;
    case State::Address:
      if (byte == '$' || byte == '\r' || byte == '\n') {
        Release(out);
        break;
      }
      held_ += byte;
      if (held_.size() < kAddressLength) return;
      if (IsOneOf(held_.substr(1, 2), kTalkers, std::size(kTalkers)) &&
          IsOneOf(held_.substr(3, 3), kTypes, std::size(kTypes))) {
        // The checksum is an XOR over the sentence, so swapping two letters changes it by the XOR
        // of old and new. For GN: 'G'^'G' is 0, 'N'^'P' is 0x1E, so a received 6A becomes 74.
        difference_ = std::uint8_t((held_[1] ^ 'G') ^ (held_[2] ^ 'P'));
        held_[1] = 'G';
        held_[2] = 'P';
        out += held_;
        held_.clear();
        state_ = State::Body;
      } else {
        Release(out);
      }
      return;
    case State::Body:
      if (byte == '*') {
        held_ = "*";
        state_ = State::Checksum;
        return;
      }
      if (byte == '$' || byte == '\r' || byte == '\n') state_ = State::Outside;
      break;
    case State::Checksum:
      if (std::isxdigit(static_cast<unsigned char>(byte)) == 0) {
        // No checksum to mend: the sentence goes on as it came.
        Release(out);
        break;
      }
      held_ += byte;
      if (held_.size() < 3) return;
      {
        unsigned char received = 0;
        ReadHexByte(held_, 1, received);
        // Adjusted, not recomputed: a sentence damaged on the way still fails its check.
        int sum = received ^ difference_;
        bool lower = (held_[1] >= 'a' && held_[1] <= 'f') || (held_[2] >= 'a' && held_[2] <= 'f');
        char digits[3];
        std::snprintf(digits, sizeof digits, lower ? "%02x" : "%02X", sum);
        out += '*';
        out += digits;
        held_.clear();
        state_ = State::Outside;
      }
      return;
  }
  // Outside a sentence being rewritten, or at a byte that ended one.
  if (byte == '$') {
    held_ = "$";
    state_ = State::Address;
  } else {
    out += byte;
  }
}

// Replaces bytes in place; the result may be empty while an address is still incomplete.
void TalkerAdapter::Adapt(std::string& bytes) {
  if (!enabled_) return;
  std::string out;
  out.reserve(bytes.size() + held_.size());
  for (char byte : bytes) Take(byte, out);
  bytes.swap(out);
}

}  // namespace host
