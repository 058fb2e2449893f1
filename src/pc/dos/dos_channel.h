#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/dos/dos_files.h"
#include "pc/dos/dos_host_io.h"

namespace pc {

// One open numbered channel: its file, its mode and the read buffer of the
// size the program asked for. Writes go to the host at once, so a crash loses
// at most the record being written. Results are channel_error numbers.
class DosChannel {
 public:
  DosChannel(HostFile file, ChannelMode mode, bool writable, int bufferBytes, std::int64_t position);

  ChannelMode mode() const { return mode_; }
  bool Identity(std::uint64_t& device, std::uint64_t& inode) const { return file_.Identity(device, inode); }
  bool Writes() const { return writable_; }

  bool AtEnd();
  int ReadLine(std::string& line);
  int ReadBytes(int count, std::string& bytes);
  // Up to count bytes from the position straight into `into` in one host
  // read, past the channel's buffer; `got` tells how many. 62 when the file
  // ends first.
  int ReadInto(char* into, int count, int& got);
  int Write(const std::string& data);
  int Seek(std::int64_t position1Based);
  std::int64_t Position() const { return position_ + 1; }
  std::int64_t Length() const;
  int Close();

 private:
  static constexpr int kEnd = -1;
  static constexpr int kFailed = -2;

  bool Reads() const { return mode_ == ChannelMode::Input || mode_ == ChannelMode::Binary; }
  // The byte at a file position, kEnd past the data, kFailed on a host error.
  int ByteAt(std::int64_t at) {
    if (at >= bufferStart_ && at < bufferStart_ + std::int64_t(bufferFill_) && at < dataEnd_) {
      return static_cast<unsigned char>(buffer_[std::size_t(at - bufferStart_)]);
    }
    return Refill(at);
  }
  int Refill(std::int64_t at);
  // A request larger than the buffer goes to the host in one read.
  int ReadBytesDirect(int count, std::string& bytes);
  // Learns the file's length again; false on a host error.
  bool RefreshLength();

  HostFile file_;
  ChannelMode mode_;
  bool writable_;
  std::int64_t position_;  // next byte, from 0
  std::vector<char> buffer_;
  std::int64_t bufferStart_ = 0;
  std::size_t bufferFill_ = 0;
  std::int64_t length_ = -1;   // bytes in the file when last looked
  std::int64_t dataEnd_ = 0;   // where reading stops: the length, less an ending Ctrl-Z of an input file
};

}  // namespace pc
