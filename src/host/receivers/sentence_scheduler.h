#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace host {

// Decides what of a receiver's output goes down the emulated serial line, in
// whole sentences. A receiver of today may send far more than a 4800-baud
// line carries (a multi-constellation receiver about 1,360 bytes a second, a
// 10 Hz one about 4 KB); queued in full, its sentences would reach the
// program later and later. So the scheduler keeps a model of the line: a
// bucket that fills with the line time of every byte the receiver sends and
// empties at the line's pace. While the bucket stays below kOverloadSeconds
// the line carries everything, byte for byte and in order, as a receiver that
// the line can carry expects. Above it the line carries only the sentences the
// program reads, RMC and GGA: every other sentence still waiting is dropped,
// and a newer RMC or GGA takes the place in line of an older one of its kind
// that has not started yet, so that what goes out is the newest position of
// each kind in turn. A sentence that has started always goes out whole.
//
// Bytes are grouped into units: a sentence up to and including its LF (a CR
// not followed by LF also ends one), or kLongestUnit bytes of something that
// has no line end (garbage, binary data, /dev/zero).
//
// Times are seconds on any steady scale, given by the caller, so that the
// scheduler can be tested without a clock. Not thread-safe: the owner locks.
class SentenceScheduler {
 public:
  using Seconds = double;

  // The bucket's level from which the line is overloaded (seconds of line
  // time): a receiver that sends a second's output at once, within what the
  // line carries, stays below it with room for its timing to wander.
  static constexpr Seconds kOverloadSeconds = 1.5;
  // The bucket holds no more than this, so that the line is back to carrying
  // everything a few seconds after a flood ends.
  static constexpr Seconds kBucketSeconds = 2.5;
  // No more than this much line time waits in the queue: when nobody takes
  // bytes (the port is not open), the oldest whole units go, so that the
  // program that opens it starts from what is nearly current.
  static constexpr Seconds kQueueSeconds = kOverloadSeconds;
  static constexpr std::size_t kLongestUnit = 256;
  // A unit without a line end is worth the program's attention every so many
  // bytes, so that its 128-byte buffer is never left to overflow unseen.
  static constexpr std::size_t kAttentionBytes = 64;

  // The line's pace in bytes a second (ten bit times a byte).
  void SetLineRate(double bytesPerSecond);
  double lineRate() const { return bytesPerSecond_; }

  // Bytes from the far end at time `at`. True when the program should look:
  // a line end (or kAttentionBytes without one) has come.
  bool Add(const char* bytes, std::size_t count, Seconds at);
  // The far end went away: a sentence still arriving that has not started is
  // dropped, one that has started ends where it is.
  void EndOfStream();

  // Whether a byte can go on the line now.
  bool HasByte() const;
  // When the next byte arrived; only while HasByte().
  Seconds NextByteArrival() const;
  // The next byte; only while HasByte().
  std::uint8_t TakeByte();
  // How many of the bytes that can go out now lead up to and include the next
  // line end (CR or LF), at most `limit`; 0 when none can. `arrival` is when
  // the last of them arrived.
  std::size_t BytesThroughLineEnd(std::size_t limit, Seconds& arrival) const;

  // Whether the line is overloaded, as of the last Add.
  bool Overloaded() const { return bucket_ > kOverloadSeconds; }
  // Bytes queued for the line, whole or arriving.
  std::size_t QueuedBytes() const;
  // Bytes dropped since the start.
  std::uint64_t droppedBytes() const { return dropped_; }

 private:
  struct Unit {
    std::string bytes;
    std::size_t taken = 0;  // bytes already on the line
    // When its bytes came: the first `end` bytes by `at`, in order.
    struct Piece {
      std::size_t end;
      Seconds at;
    };
    std::vector<Piece> pieces;
    bool complete = false;
    Seconds ArrivalOf(std::size_t index) const;
  };

  static bool IsPositionSentence(const std::string& bytes);
  // The first field ("$GPRMC"), or "" when the unit is no sentence.
  static std::string KindOf(const std::string& bytes);
  void Drain(Seconds at);
  // A unit has its last byte: under overload it is judged here.
  void Complete();
  // Under overload: drops every waiting unit that is not a position sentence.
  void DropOthers();
  bool Started(const Unit& unit) const { return unit.taken > 0; }
  void DropUnit(std::deque<Unit>::iterator unit);
  void Replace(Unit& older, std::string newer);

  double bytesPerSecond_ = 480;
  Seconds bucket_ = 0;  // line time of what the receiver sent, not yet drained
  Seconds drainedAt_ = 0;
  bool timeKnown_ = false;
  std::deque<Unit> units_;  // oldest first; the last may still be arriving
  std::uint64_t dropped_ = 0;
};

}  // namespace host
