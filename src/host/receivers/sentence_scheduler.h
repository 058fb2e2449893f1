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
// the line can carry expects.
//
// Above it the line carries only position sentences, RMC and GGA, one of each
// kind for each second of the receiver's clock: the first that came of the
// newest second. Every other sentence still waiting is dropped, and the
// positions of a newer second take the place in line of those of an older
// second that have not started. The positions of a new second begin no
// sooner than kSecondSpacing after those of the second before, because that
// is how long the program takes for one: it reads the RMC, blinks the pointer
// for 16 ticks, and only then reads on, with a receive buffer of 128 bytes
// meanwhile. What arrives in that buffer during the blink is the rest of the
// same second and never the start of the next one, so the buffer does not
// overflow and its flush never swallows a position. A 10 Hz receiver then
// gets every second into the log, as a 1 Hz one does, and a burst followed by
// silence ends with its newest second on the screen. A sentence that has
// started always goes out whole.
//
// Under overload at most the started unit, the positions of the second on
// the line and those of the newest second wait, whatever kinds of sentence
// arrive, so the work per byte stays the same for any input.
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
  // Under overload, from the start of one second's positions to the start of
  // the next one's: an RMC's line time and the pointer's blink of 16 ticks.
  static constexpr Seconds kSecondSpacing = 1.0;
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

  // Whether a byte is waiting for the line.
  bool HasByte() const;
  // From when the next byte can go down the line: when it arrived, or later
  // for the positions of a new second under overload; only while HasByte().
  Seconds NextByteArrival() const;
  // The next byte; only while HasByte(), and not before NextByteArrival().
  std::uint8_t TakeByte();
  // How many of the bytes that can go out now lead up to and include the next
  // line end (CR or LF), at most `limit`; 0 when none can. `arrival` is from
  // when the last of them can go down the line.
  std::size_t BytesThroughLineEnd(std::size_t limit, Seconds& arrival) const;

  // Whether the line is overloaded, as of the last Add.
  bool Overloaded() const { return bucket_ > kOverloadSeconds; }
  // Bytes queued for the line, whole or arriving.
  std::size_t QueuedBytes() const { return queued_; }
  // Bytes dropped since the start.
  std::uint64_t droppedBytes() const { return dropped_; }

 private:
  // What the program can make of a unit.
  enum class Position { kNone, kRmc, kGga };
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
    // Once complete: its kind, and the whole seconds of its time field
    // ("123519"; empty when it has none).
    Position position = Position::kNone;
    std::string second;
    Seconds came = 0;  // when its last byte came
    Seconds ArrivalOf(std::size_t index) const;
  };

  static void Classify(Unit& unit);
  void Drain(Seconds at);
  // The last unit has its last byte: under overload it is judged here.
  void Complete();
  // Under overload: where a complete unit that has not started goes, judged
  // against what waits already; it is appended, takes an older one's place,
  // or is dropped.
  void Judge(Unit unit);
  // Overload has begun: every unit waiting is judged.
  void JudgeWaiting();
  bool Started(const Unit& unit) const { return unit.taken > 0; }
  bool Waiting(const Unit& unit) const { return unit.complete && !Started(unit); }
  // Whether a position belongs to the second on the line: of the same time,
  // and come within kSecondSpacing of its start (a receiver whose clock
  // stands still still gets a position through every second).
  bool OfLineSecond(const Unit& unit) const;
  // Whether a waiting unit begins a second after the one on the line.
  bool BeginsNewSecond(const Unit& unit) const;
  // From when byte `index` of `unit` can go down the line.
  Seconds AvailableAt(const Unit& unit, std::size_t index) const;
  void Drop(const Unit& unit);
  void DropUnit(std::deque<Unit>::iterator unit);

  double bytesPerSecond_ = 480;
  Seconds bucket_ = 0;  // line time of what the receiver sent, not yet drained
  Seconds drainedAt_ = 0;
  bool timeKnown_ = false;
  std::deque<Unit> units_;  // oldest first; the last may still be arriving
  std::size_t queued_ = 0;  // bytes in units_ not yet on the line
  std::uint64_t dropped_ = 0;
  // The second whose positions went down the line last, from when they could,
  // and which kinds of it have gone.
  std::string lineSecond_;  // empty: one without a time, or none yet
  bool lineSecondBegun_ = false;
  Seconds lineSecondFrom_ = 0;
  bool lineRmcSent_ = false;
  bool lineGgaSent_ = false;
};

}  // namespace host
