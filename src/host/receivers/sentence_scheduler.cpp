#include "host/receivers/sentence_scheduler.h"

#include <algorithm>

namespace host {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

bool IsLineEnd(char c) { return c == kCarriageReturn || c == kLineFeed; }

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

bool SentenceScheduler::IsPositionSentence(const std::string& bytes) {
  // "$ttRMC," or "$ttGGA," of any talker.
  if (bytes.size() < 7 || bytes[0] != '$' || bytes[6] != ',') return false;
  return bytes.compare(3, 3, "RMC") == 0 || bytes.compare(3, 3, "GGA") == 0;
}

std::string SentenceScheduler::KindOf(const std::string& bytes) { return bytes.substr(0, bytes.find(',')); }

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
  bucket_ = std::min(bucket_ + double(count) / bytesPerSecond_, kBucketSeconds);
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
  if (Overloaded()) DropOthers();
  // Nobody may be taking bytes (the port is not open): the line would have
  // lost what it could not carry by now, the oldest first.
  while (double(QueuedBytes()) / bytesPerSecond_ > kQueueSeconds) {
    auto oldest = std::find_if(units_.begin(), units_.end(), [this](const Unit& unit) { return unit.complete && !Started(unit); });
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
  if (!Overloaded() || Started(unit)) return;
  if (!IsPositionSentence(unit.bytes)) {
    DropUnit(units_.end() - 1);
    return;
  }
  // The newest of its kind takes the older one's turn.
  const std::string kind = KindOf(unit.bytes);
  for (auto older = units_.begin(); older + 1 != units_.end(); ++older) {
    if (older->complete && !Started(*older) && KindOf(older->bytes) == kind) {
      Replace(*older, std::move(unit.bytes));
      units_.pop_back();
      return;
    }
  }
}

void SentenceScheduler::Replace(Unit& older, std::string newer) {
  // The line could have begun the older one from when it came: the newer one
  // goes out from then on, or a stream of replacements would never begin.
  dropped_ += older.bytes.size();
  older.bytes = std::move(newer);
  older.pieces = {{older.bytes.size(), older.pieces.front().at}};
}

void SentenceScheduler::DropUnit(std::deque<Unit>::iterator unit) {
  dropped_ += unit->bytes.size();
  units_.erase(unit);
}

void SentenceScheduler::DropOthers() {
  // By index: erasing from the middle of a deque moves what is around it.
  for (std::size_t index = 0; index < units_.size();) {
    Unit& unit = units_[index];
    // A unit still arriving is judged once it is whole.
    if (Started(unit) || !unit.complete) {
      ++index;
      continue;
    }
    if (!IsPositionSentence(unit.bytes)) {
      DropUnit(units_.begin() + std::ptrdiff_t(index));
      continue;
    }
    // Of several waiting sentences of one kind, the newest goes out in the
    // oldest one's turn.
    const std::string kind = KindOf(unit.bytes);
    for (std::size_t newer = index + 1; newer < units_.size();) {
      Unit& candidate = units_[newer];
      if (candidate.complete && !Started(candidate) && KindOf(candidate.bytes) == kind) {
        Replace(units_[index], std::move(candidate.bytes));
        units_.erase(units_.begin() + std::ptrdiff_t(newer));
      } else {
        ++newer;
      }
    }
    ++index;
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

bool SentenceScheduler::HasByte() const {
  if (units_.empty()) return false;
  const Unit& unit = units_.front();
  if (unit.taken >= unit.bytes.size()) return false;  // the rest of it has not come yet
  // A sentence still arriving may start only while the line carries everything.
  return unit.complete || Started(unit) || !Overloaded();
}

SentenceScheduler::Seconds SentenceScheduler::NextByteArrival() const {
  return units_.front().ArrivalOf(units_.front().taken);
}

std::uint8_t SentenceScheduler::TakeByte() {
  Unit& unit = units_.front();
  const std::uint8_t byte = std::uint8_t(unit.bytes[unit.taken++]);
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
        arrival = unit.ArrivalOf(i);
        return counted;
      }
    }
    if (!unit.complete) return 0;
  }
  return 0;
}

std::size_t SentenceScheduler::QueuedBytes() const {
  std::size_t bytes = 0;
  for (const Unit& unit : units_) bytes += unit.bytes.size() - unit.taken;
  return bytes;
}

}  // namespace host
