#include "host/receivers/sentence_scheduler.h"

#include <algorithm>

namespace host {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr std::size_t kLongestSecondText = 8;  // more than "hhmmss" and any receiver's variant of it

bool IsLineEnd(char c) { return c == kCarriageReturn || c == kLineFeed; }

// The talker the program reads; other talkers' positions it passes over.
bool FromGpsTalker(const std::string& bytes) { return bytes.size() > 2 && bytes[1] == 'G' && bytes[2] == 'P'; }

}  // namespace

void SentenceScheduler::SetLineRate(double bytesPerSecond) {
  if (bytesPerSecond > 0) bytesPerSecond_ = bytesPerSecond;
}

SentenceScheduler::Seconds SentenceScheduler::Unit::ArrivalOf(std::size_t index) const {
  for (const Piece& piece : pieces) {
    if (index < piece.end) return piece.at;
  }
  return pieces.empty() ? 0 : pieces.back().at;
}

void SentenceScheduler::Classify(Unit& unit) {
  // "$ttRMC," or "$ttGGA," of any talker, then the time: "123519.00,".
  const std::string& bytes = unit.bytes;
  unit.position = Position::kNone;
  unit.second.clear();
  unit.came = unit.pieces.empty() ? 0 : unit.pieces.back().at;
  if (bytes.size() < 7 || bytes[0] != '$' || bytes[6] != ',') return;
  if (bytes.compare(3, 3, "RMC") == 0) {
    unit.position = Position::kRmc;
  } else if (bytes.compare(3, 3, "GGA") == 0) {
    unit.position = Position::kGga;
  } else {
    return;
  }
  std::size_t end = 7;
  while (end < bytes.size() && end - 7 < kLongestSecondText && bytes[end] != '.' && bytes[end] != ',' &&
         bytes[end] != '*' && !IsLineEnd(bytes[end])) {
    ++end;
  }
  unit.second.assign(bytes, 7, end - 7);
}

void SentenceScheduler::Drain(Seconds at) {
  if (!timeKnown_) {
    timeKnown_ = true;
    drainedAt_ = at;
  }
  if (at <= drainedAt_) return;
  bucket_ = std::max(0.0, bucket_ - (at - drainedAt_));
  drainedAt_ = at;
}

bool SentenceScheduler::Add(const char* bytes, std::size_t count, Seconds at) {
  Drain(at);
  const bool wasOverloaded = Overloaded();
  bucket_ = std::min(bucket_ + double(count) / bytesPerSecond_, kBucketSeconds);
  if (Overloaded() && !wasOverloaded) JudgeWaiting();
  bool look = false;
  // Runs of bytes up to a line end or a unit's end at a time: a flood is
  // taken in large copies, not byte by byte.
  for (std::size_t i = 0; i < count;) {
    if (!units_.empty() && !units_.back().complete && !units_.back().bytes.empty() &&
        units_.back().bytes.back() == kCarriageReturn && bytes[i] != kLineFeed) {
      // A CR alone ends its line too.
      Complete();
      look = true;
    }
    if (units_.empty() || units_.back().complete) units_.emplace_back();
    Unit& unit = units_.back();
    const std::size_t span = std::min(kLongestUnit - unit.bytes.size(), count - i);
    std::size_t end = i;
    while (end < i + span && !IsLineEnd(bytes[end])) ++end;
    const bool lineEnd = end < i + span;
    if (lineEnd) ++end;
    const std::size_t before = unit.bytes.size();
    unit.bytes.append(bytes + i, end - i);
    queued_ += end - i;
    if (unit.pieces.empty() || unit.pieces.back().at != at) {
      unit.pieces.push_back({unit.bytes.size(), at});
    } else {
      unit.pieces.back().end = unit.bytes.size();
    }
    if (before / kAttentionBytes != unit.bytes.size() / kAttentionBytes) look = true;
    const bool lineFeed = lineEnd && bytes[end - 1] == kLineFeed;
    i = end;
    if (lineFeed || unit.bytes.size() >= kLongestUnit) {
      Complete();
      look = true;
    }
  }
  // Nobody may be taking bytes (the port is not open): the line would have
  // lost what it could not carry by now, the oldest first.
  while (double(queued_) / bytesPerSecond_ > kQueueSeconds) {
    auto oldest = std::find_if(units_.begin(), units_.end(), [this](const Unit& unit) { return Waiting(unit); });
    if (oldest == units_.end()) break;
    DropUnit(oldest);
  }
  while (!units_.empty() && units_.front().complete && units_.front().taken == units_.front().bytes.size()) {
    units_.pop_front();
  }
  return look;
}

void SentenceScheduler::Complete() {
  Unit& unit = units_.back();
  unit.complete = true;
  Classify(unit);
  if (!Overloaded() || Started(unit)) return;
  Unit whole = std::move(unit);
  units_.pop_back();
  Judge(std::move(whole));
}

void SentenceScheduler::Drop(const Unit& unit) {
  dropped_ += unit.bytes.size() - unit.taken;
  queued_ -= unit.bytes.size() - unit.taken;
}

void SentenceScheduler::DropUnit(std::deque<Unit>::iterator unit) {
  Drop(*unit);
  units_.erase(unit);
}

void SentenceScheduler::Judge(Unit unit) {
  // Under overload the queue holds no more than the started unit, the unit
  // arriving, and the waiting positions of two seconds: this look is short.
  if (unit.position == Position::kNone) {
    Drop(unit);
    return;
  }
  const bool ofLineSecond = OfLineSecond(unit);
  if (ofLineSecond && (unit.position == Position::kRmc ? lineRmcSent_ : lineGgaSent_)) {
    Drop(unit);  // its kind of that second has gone already
    return;
  }
  std::vector<std::size_t> older;  // waiting positions of an older second, oldest first
  for (std::size_t index = 0; index < units_.size(); ++index) {
    Unit& waiting = units_[index];
    if (!Waiting(waiting)) continue;
    if (!unit.second.empty() && waiting.second == unit.second) {
      if (waiting.position != unit.position) continue;  // the other kind of the same second
      // The first of its kind in a second stays, unless it is of a talker
      // the program passes over and this one is not.
      if (FromGpsTalker(unit.bytes) && !FromGpsTalker(waiting.bytes)) {
        const Seconds from = waiting.pieces.front().at;
        Drop(waiting);
        waiting = std::move(unit);
        waiting.pieces = {{waiting.bytes.size(), from}};
      } else {
        Drop(unit);
      }
      return;
    }
    if (!OfLineSecond(waiting)) older.push_back(index);
  }
  if (ofLineSecond) {
    // The rest of the second on the line, come after a newer one: too late.
    if (!older.empty()) {
      Drop(unit);
    } else {
      units_.push_back(std::move(unit));
    }
    return;
  }
  if (older.empty()) {
    units_.push_back(std::move(unit));
    return;
  }
  // The newer second takes the older one's turn. The line could have begun
  // the older one from when it came: the newer one goes out from then on, or
  // a stream of replacements would never begin.
  Unit& place = units_[older.front()];
  const Seconds from = place.pieces.front().at;
  Drop(place);
  place = std::move(unit);
  place.pieces = {{place.bytes.size(), from}};
  for (std::size_t k = older.size(); k-- > 1;) DropUnit(units_.begin() + std::ptrdiff_t(older[k]));
}

void SentenceScheduler::JudgeWaiting() {
  std::deque<Unit> queued;
  queued.swap(units_);
  for (Unit& unit : queued) {
    if (Waiting(unit)) {
      Judge(std::move(unit));
    } else {
      units_.push_back(std::move(unit));
    }
  }
}

void SentenceScheduler::EndOfStream() {
  if (units_.empty() || units_.back().complete) return;
  if (Started(units_.back())) {
    units_.back().complete = true;
    if (units_.back().taken == units_.back().bytes.size()) units_.pop_back();
  } else {
    DropUnit(units_.end() - 1);
  }
}

bool SentenceScheduler::OfLineSecond(const Unit& unit) const {
  return lineSecondBegun_ && !unit.second.empty() && unit.second == lineSecond_ &&
         unit.came < lineSecondFrom_ + kSecondSpacing;
}

bool SentenceScheduler::BeginsNewSecond(const Unit& unit) const {
  return unit.position != Position::kNone && !OfLineSecond(unit);
}

SentenceScheduler::Seconds SentenceScheduler::AvailableAt(const Unit& unit, std::size_t index) const {
  const Seconds arrival = unit.ArrivalOf(index);
  if (index > 0 || Started(unit) || !lineSecondBegun_ || !Overloaded() || !BeginsNewSecond(unit)) return arrival;
  return std::max(arrival, lineSecondFrom_ + kSecondSpacing);
}

bool SentenceScheduler::HasByte() const {
  if (units_.empty()) return false;
  const Unit& unit = units_.front();
  if (unit.taken >= unit.bytes.size()) return false;  // the rest of it has not come yet
  // A sentence still arriving may start only while the line carries everything.
  return unit.complete || Started(unit) || !Overloaded();
}

SentenceScheduler::Seconds SentenceScheduler::NextByteArrival() const {
  return AvailableAt(units_.front(), units_.front().taken);
}

std::uint8_t SentenceScheduler::TakeByte() {
  Unit& unit = units_.front();
  if (!Started(unit)) {
    // A unit may begin before it is whole while the line carries everything:
    // it counts for what its first bytes show.
    if (!unit.complete) Classify(unit);
    if (unit.position != Position::kNone) {
      if (BeginsNewSecond(unit)) {
        lineSecondFrom_ = AvailableAt(unit, 0);
        lineSecondBegun_ = true;
        lineSecond_ = unit.second;
        lineRmcSent_ = false;
        lineGgaSent_ = false;
      }
      (unit.position == Position::kRmc ? lineRmcSent_ : lineGgaSent_) = true;
    }
  }
  const std::uint8_t byte = std::uint8_t(unit.bytes[unit.taken++]);
  --queued_;
  if (unit.complete && unit.taken == unit.bytes.size()) units_.pop_front();
  return byte;
}

std::size_t SentenceScheduler::BytesThroughLineEnd(std::size_t limit, Seconds& arrival) const {
  std::size_t counted = 0;
  for (const Unit& unit : units_) {
    if (!unit.complete && !Started(unit) && Overloaded()) return 0;
    for (std::size_t i = unit.taken; i < unit.bytes.size(); ++i) {
      ++counted;
      if (IsLineEnd(unit.bytes[i]) || counted == limit) {
        // The LF right behind a CR comes with it: the program takes it with
        // its line, and would otherwise be woken again for it a byte later.
        if (unit.bytes[i] == kCarriageReturn && counted < limit && i + 1 < unit.bytes.size() &&
            unit.bytes[i + 1] == kLineFeed) {
          ++counted;
          ++i;
        }
        arrival = AvailableAt(unit, i);
        return counted;
      }
    }
    if (!unit.complete) return 0;
  }
  return 0;
}

}  // namespace host
