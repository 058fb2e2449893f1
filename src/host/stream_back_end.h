#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "pc/serial_back_end.h"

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
  // What of the bytes read is passed on; everything by default.
  virtual void Filter(const char* bytes, std::size_t count, std::string& passed) { passed.append(bytes, count); }
  virtual void Closed() {}
  // One byte towards the far end; false when it was not taken.
  virtual bool Write(int fd, std::uint8_t byte);
  // Descriptors are closed by the back end; a connector that keeps one of its
  // own (the pseudo-terminal's far side) says so here.
  virtual void Close(int fd);
};

// A far end read by a thread of its own, which only queues bytes and wakes the
// program's thread; the UART takes them there. A far end that fails or goes
// away is opened again every few seconds, with a one-line notice on standard
// error, and is silent meanwhile.
//
// The queue is not read past its limit: while it has no room for another read,
// the far end is left alone until the UART takes bytes. A source that always
// has data (a TCP peer sending without pause, /dev/zero, a flooded
// pseudo-terminal) is then slowed to the line's pace by its own flow control,
// or simply not read, instead of being drained at full speed.
class StreamBackEnd : public pc::SerialBackEnd {
 public:
  static constexpr int kRetrySeconds = 3;
  // Bytes kept for the UART at most. A read that brings more (a filter may
  // add bytes) drops the oldest.
  static constexpr std::size_t kQueueLimit = 4096;
  // Bytes taken from the far end in one read.
  static constexpr std::size_t kReadSize = 1024;

  // portName ("COM1") is for the notices; wake is called from the reader
  // thread when bytes arrive in an empty queue (the program may be waiting for
  // them; while bytes wait it knows of them already), when the modem lines
  // change, and when the far end comes or goes.
  StreamBackEnd(std::string portName, std::unique_ptr<StreamConnector> connector, std::function<void()> wake);
  ~StreamBackEnd() override;
  StreamBackEnd(const StreamBackEnd&) = delete;
  StreamBackEnd& operator=(const StreamBackEnd&) = delete;

  pc::Cycles NextByteTime(pc::Cycles now) override;
  std::uint8_t TakeByte() override;
  void Send(std::uint8_t byte) override;
  void SetLineSettings(const pc::LineSettings& settings) override;
  void SetModemOutputs(bool dataTerminalReady, bool requestToSend) override;
  pc::ModemInputs GetModemInputs() override;

  // Whether the far end is open now.
  bool Connected() const { return connected_; }
  StreamConnector& connector() { return *connector_; }

 private:
  void Run();
  void Notice(const std::string& text) const;
  // Sleeps for the retry time; false when asked to stop.
  bool WaitBeforeRetry();
  void Drop(const std::string& reason);
  // Where bytes from the far end enter the queue, under the lock. True when the
  // queue was empty before.
  bool QueueBytes(const char* bytes, std::size_t count);
  // Whether the queue has room for one more read; when not, the reader waits
  // for TakeByte to signal roomFd_.
  bool HasRoomForRead();

  std::string portName_;
  std::unique_ptr<StreamConnector> connector_;
  std::function<void()> wake_;
  int stopFd_ = -1;
  int roomFd_ = -1;  // readable when the UART has made room in a full queue
  std::atomic<bool> stopping_{false};
  std::atomic<bool> connected_{false};

  mutable std::mutex mutex_;  // guards everything below
  int fd_ = -1;
  std::deque<std::uint8_t> queue_;
  bool readerWaitsForRoom_ = false;
  pc::LineSettings settings_;
  bool dataTerminalReady_ = false;
  bool requestToSend_ = false;
  pc::ModemInputs modemInputs_;  // as last read by the reader thread

  std::thread reader_;
};

}  // namespace host
