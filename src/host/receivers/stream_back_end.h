#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/receivers/sentence_line_ends.h"
#include "host/receivers/sentence_scheduler.h"
#include "host/receivers/talker_adapter.h"
#include "pc/devices/serial_back_end.h"

namespace host {

// How one kind of far end is reached through a file descriptor: a serial
// device, a pseudo-terminal, a TCP stream. Open, Opened, Filter and Closed run
// on the reader thread; Configure and ModemInputsOf run under the back end's
// lock, from either thread.
class StreamConnector {
 public:
  virtual ~StreamConnector() = default;
  // What the notices call it: "/dev/ttyUSB0", "tcp:host:2947".
  virtual std::string Describe() const = 0;
  // A non-blocking descriptor, or -1 with the reason. May wait, but returns
  // soon once stopFd becomes readable.
  virtual int Open(std::string& error, int stopFd) = 0;
  virtual void Opened(int /*fd*/) {}
  // Line settings and modem outputs into the device, where it has them.
  virtual void Configure(int /*fd*/, const pc::LineSettings& /*settings*/, bool /*dtr*/, bool /*rts*/) {}
  // The modem inputs; a connection without modem lines reports a ready peer.
  virtual pc::ModemInputs ModemInputsOf(int /*fd*/) { return pc::ModemInputs{true, true, false, true}; }
  // Whether the modem inputs can change by themselves, so that the reader
  // must look at them now and then while nothing arrives; a connection
  // without modem lines (TCP, a pseudo-terminal) lets it sleep until data comes.
  virtual bool HasModemLines(int /*fd*/) { return false; }
  // What of the bytes read is passed on; everything by default.
  virtual void Filter(const char* bytes, std::size_t count, std::string& passed) { passed.append(bytes, count); }
  virtual void Closed() {}
  // One byte towards the far end; false when it was not taken.
  virtual bool Write(int fd, std::uint8_t byte);
  // Descriptors are closed by the back end; a connector that keeps one of its
  // own (the pseudo-terminal's far side) says so here.
  virtual void Close(int fd);
};

// A far end read by a thread of its own, which only hands what it reads to
// the sentence scheduler and wakes the program's thread when a line is there;
// the UART takes the bytes there. A far end that fails or goes away is opened
// again every few seconds, with a one-line notice on standard error, and is
// silent meanwhile: one that opens and fails again on every try is told of
// once, and "is back" only once it delivers bytes again.
//
// The far end is always read, however fast it sends (a receiver is never held
// back, and a real device's kernel buffer never overflows): the scheduler
// keeps what the line carries and drops the rest in whole sentences. Each
// time the source has data the reader takes what it has; one that had
// kFloodBytes or more is read on while it refills within kRefillMilliseconds,
// up to kReadSize, since a tty hands over only about 4 KB a read. After such a
// read, or one within kTrickleMilliseconds of the one before, the reader
// leaves the source alone for kRestMilliseconds, so that one that always has
// data (a TCP peer sending without pause, /dev/zero, a flooded
// pseudo-terminal) costs at most 20 reads a second of kReadSize bytes each,
// and a device that trickles in byte by byte is taken in pieces.
//
// On the way to the scheduler, RMC and GGA of other satellite systems are
// read as GPS ones (TalkerAdapter) and every sentence gets a line of its own
// (SentenceLineEnds).
class StreamBackEnd : public pc::SerialBackEnd {
 public:
  static constexpr int kRetrySeconds = 3;
  // Bytes taken from the far end in one read: more than a second of any
  // receiver's output.
  static constexpr std::size_t kReadSize = 64 * 1024;
  static constexpr int kRestMilliseconds = 50;
  static constexpr std::size_t kFloodBytes = 2048;  // more than any receiver's epoch
  static constexpr int kTrickleMilliseconds = 20;
  // How long a read of a flooding source waits for more before it ends.
  static constexpr int kRefillMilliseconds = 2;

  // portName ("COM1") is for the notices; wake is called from the reader
  // thread when a line end arrives (the program may be waiting for it; bytes
  // before it need no hurry), when the modem lines change, and when the far
  // end comes or goes.
  // talker: what becomes of the position sentences of other talkers (see
  // TalkerAdapter::ForSetting); by default they are read as GP.
  StreamBackEnd(std::string portName, std::unique_ptr<StreamConnector> connector, std::function<void()> wake,
                TalkerAdapter talker = TalkerAdapter::ForSetting(""));
  ~StreamBackEnd() override;
  StreamBackEnd(const StreamBackEnd&) = delete;
  StreamBackEnd& operator=(const StreamBackEnd&) = delete;

  pc::Cycles NextByteTime(pc::Cycles now) override;
  std::uint8_t TakeByte() override;
  std::size_t BytesThroughLineEnd(pc::Cycles now, std::size_t limit, pc::Cycles& lastAvailableAt) override;
  void Send(std::uint8_t byte) override;
  void SetLineSettings(const pc::LineSettings& settings) override;
  void SetModemOutputs(bool dataTerminalReady, bool requestToSend) override;
  pc::ModemInputs GetModemInputs() override;

  // Whether the far end is open now.
  bool Connected() const { return connected_; }
  StreamConnector& connector() { return *connector_; }

 private:
  void Run();
  // Reads what the far end has, up to the buffer's size; `failure` says why
  // the far end is gone, if it is.
  std::size_t ReadAvailable(std::vector<char>& buffer, std::string& failure);
  void Notice(const std::string& text) const;
  // Sleeps for the retry time; false when asked to stop.
  bool WaitBeforeRetry();
  // Closes the far end; `tell`: with a notice of the reason.
  void Drop(const std::string& reason, bool tell);
  // Seconds since the back end was made, the scheduler's time.
  double HostSeconds() const;
  // The emulated time of a moment of the scheduler's time, given the
  // emulated time now.
  pc::Cycles EmulatedTimeOf(double hostSeconds, pc::Cycles now) const;

  std::string portName_;
  std::unique_ptr<StreamConnector> connector_;
  TalkerAdapter talker_;       // used by the reader thread only
  SentenceLineEnds lineEnds_;  // likewise
  std::function<void()> wake_;
  int stopFd_ = -1;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::atomic<bool> stopping_{false};
  std::atomic<bool> connected_{false};

  mutable std::mutex mutex_;  // guards everything below
  int fd_ = -1;
  SentenceScheduler scheduler_;
  pc::LineSettings settings_;
  bool dataTerminalReady_ = false;
  bool requestToSend_ = false;
  pc::ModemInputs modemInputs_;  // as last read by the reader thread

  std::thread reader_;
};

}  // namespace host
