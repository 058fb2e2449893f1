#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/receivers/checksummed_sentence_watch.h"

namespace host {

// Finds the line speed a receiver sends at by listening: the device runs at
// one rate after another until a sentence with a valid checksum comes. The
// first rate is the one the program programmed, then the rates receivers
// use, most common first. A rate's trial lasts about two seconds, counted
// from the first byte read at it: silence says nothing
// about the rate (a receiver that waits to be spoken to, one not yet
// powered), so it never moves the hunt on.
//
// Bytes read during a trial are held back, since at a wrong rate they are
// noise; when the rate proves right they go on from the first checksummed
// sentence of the trial, so that the program gets the receiver's whole
// sentences from the moment the right rate was set, as if it had been set
// from the start.
class RateHunt {
 public:
  using Clock = std::chrono::steady_clock;
  // How long a rate is listened to after its first byte.
  static constexpr std::chrono::milliseconds kTrial{2000};
  static constexpr int kUsualRates[] = {4800, 9600, 38400, 115200, 19200, 57600};
  // A trial's bytes at the fastest rate, with room to spare; beyond it the
  // oldest go.
  static constexpr std::size_t kHeldLimit = 32 * 1024;

  explicit RateHunt(int programmedRate) { Restart(programmedRate); }

  // Starts again, first at this rate. Bytes held are dropped.
  void Restart(int programmedRate);
  // The rate the device is to run at now (bits a second).
  int rate() const { return order_[at_]; }
  // The rate the hunt began with.
  int programmedRate() const { return order_.front(); }
  bool found() const { return found_; }
  // Every rate has had its trial without a sentence at least once.
  bool triedAll() const { return rounds_ > 0; }

  // Bytes read at rate() by `now`. What may go on to the program is appended
  // to `passed`: nothing while the trial goes on, the trial's bytes when they
  // hold a checksummed sentence, everything once found. True when the rate
  // changed, and the device must be set to rate() (and what it read at the old
  // rate thrown away).
  bool Take(const char* bytes, std::size_t count, Clock::time_point now, std::string& passed);

 private:
  void NextRate();

  std::vector<int> order_;
  std::size_t at_ = 0;
  int rounds_ = 0;
  bool found_ = false;
  std::optional<Clock::time_point> trialStart_;  // the first byte at rate()
  std::string held_;
  ChecksummedSentenceWatch watch_;
};

}  // namespace host
