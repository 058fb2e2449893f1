#include "host/receivers/rate_hunt.h"

#include <algorithm>

namespace host {

namespace {

// Where the first checksummed sentence of the bytes begins. What comes before
// it is noise, or the rest of a sentence begun before the speed was right (a
// byte under way when the speed changed arrives garbled): the program gets
// whole sentences from the first one on.
std::size_t FirstSentenceStart(const std::string& bytes) {
  ChecksummedSentenceWatch watch;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (!watch.Take(&bytes[i], 1)) continue;
    const std::size_t start = bytes.find_last_of("$!", i);
    return start == std::string::npos ? 0 : start;
  }
  return 0;
}

}  // namespace

void RateHunt::Restart(int programmedRate) {
  order_.assign(1, programmedRate);
  for (int usual : kUsualRates) {
    if (usual != programmedRate) order_.push_back(usual);
  }
  at_ = 0;
  rounds_ = 0;
  found_ = false;
  trialStart_.reset();
  held_.clear();
  watch_.Reset();
}

void RateHunt::NextRate() {
  at_ = (at_ + 1) % order_.size();
  if (at_ == 0) ++rounds_;
  trialStart_.reset();
  held_.clear();
  watch_.Reset();
}

bool RateHunt::Take(const char* bytes, std::size_t count, Clock::time_point now, std::string& passed) {
  if (found_) {
    passed.append(bytes, count);
    return false;
  }
  if (count == 0) return false;
  if (!trialStart_) trialStart_ = now;
  held_.append(bytes, count);
  if (held_.size() > kHeldLimit) held_.erase(0, held_.size() - kHeldLimit);
  if (watch_.Take(bytes, count)) {
    found_ = true;
    passed.append(held_, FirstSentenceStart(held_), std::string::npos);
    held_.clear();
    return false;
  }
  if (now - *trialStart_ < kTrial) return false;
  NextRate();
  return true;
}

}  // namespace host
