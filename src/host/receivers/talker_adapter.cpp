/*
 * Carries receiver bytes through a small state machine that turns the talker of chosen sentences
 * into GP and corrects the checksum to match. Adapt feeds Take one byte at a time; Take holds back
 * an address or a checksum until it can be judged and lets other bytes straight through. State,
 * held bytes and checksum difference outlast a call, so one adapter must see the bytes of a single
 * stream, in order.
 */
#include "host/receivers/talker_adapter.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "nmea/nmea_checksum.h"

namespace host {

namespace {

constexpr std::size_t kAddressLength = 6;  // "$" + talker + sentence type; never more is held
const char* const kTalkers[] = {"GN", "GL", "GA", "GB", "BD", "GQ"};
const char* const kTypes[] = {"RMC", "GGA"};

bool IsOneOf(const std::string& text, const char* const* list, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (text == list[i]) return true;
  }
  return false;
}

}  // namespace

TalkerAdapter TalkerAdapter::ForSetting(const std::string& setting) {
  TalkerAdapter adapter;
  adapter.Enable(true);
  const char* value = setting.c_str();
  if (*value == '\0' || ::strcasecmp(value, "GP") == 0) return adapter;
  if (::strcasecmp(value, "off") == 0) {
    adapter.Enable(false);
    adapter.WarnWhenOff(true);
  } else {
    std::fprintf(stderr,
                 "terrix: TERRIX_TALKER=%s: GP or off; RMC and GGA of other satellite systems are read as GP\n",
                 value);
  }
  return adapter;
}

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
      // An address cut short goes out as it came, and this byte is then handled as one outside a
      // sentence: in "$GN$GNRMC" the second $ starts a new address.
      if (byte == '$' || byte == '\r' || byte == '\n') {
        Release(out);
        break;
      }
      held_ += byte;
      if (held_.size() < kAddressLength) return;
      // The comparison is exact in case, and GP is not in the list, so $GPRMC fails here and
      // passes unaltered.
      if (IsOneOf(held_.substr(1, 2), kTalkers, std::size(kTalkers)) &&
          IsOneOf(held_.substr(3, 3), kTypes, std::size(kTypes))) {
        if (!enabled_) {
          std::fprintf(stderr,
                       "terrix: the receiver sends %s, which TERRIX reads only as $GP%s: remove TERRIX_TALKER=off "
                       "to have it rewritten\n",
                       held_.c_str(), held_.c_str() + 3);
          warnWhenOff_ = false;
          Release(out);
          return;
        }
        // The checksum is the XOR of the characters between $ and *, so XORing in this difference
        // swaps the two letters without knowing the rest. For GN it is 0 ^ 0x1E = 0x1E, and a
        // received 6A goes out as 74.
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
      // A sentence that ends without a checksum needs no mending; a $ here opens the next one
      // below.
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
        unsigned received = 0;
        nmea::ReadChecksumDigits(held_.data() + 1, received);
        char digits[2];
        nmea::WriteChecksumDigits(received ^ static_cast<unsigned>(difference_), digits);
        // In the case the receiver wrote its digits in.
        if ((held_[1] >= 'a' && held_[1] <= 'f') || (held_[2] >= 'a' && held_[2] <= 'f')) {
          for (char& digit : digits) digit = static_cast<char>(std::tolower(static_cast<unsigned char>(digit)));
        }
        out += '*';
        out.append(digits, 2);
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

void TalkerAdapter::Adapt(std::string& bytes) {
  if (!enabled_) {
    if (!warnWhenOff_) return;
    // Only looking: the bytes pass as they came.
    std::string ignored;
    // Take clears warnWhenOff_ once it has told of a sentence, which ends this loop and makes
    // later calls return at once.
    for (char byte : bytes) {
      Take(byte, ignored);
      if (!warnWhenOff_) break;
    }
    return;
  }
  std::string out;
  out.reserve(bytes.size() + held_.size());
  for (char byte : bytes) Take(byte, out);
  bytes.swap(out);
}

}  // namespace host
