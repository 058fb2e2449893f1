#include "pc/dos/dos_channel.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "pc/dos/dos_codes.h"

namespace pc {

namespace {

constexpr char kCtrlZ = 26;
constexpr int kHostReadAheadBytes = 65536;

// The first CR or LF in begin..end, or end: two memchr passes, since map
// lines are thousands of bytes long and hold neither.
const char* LineEndIn(const char* begin, const char* end) {
  const void* cr = std::memchr(begin, '\r', std::size_t(end - begin));
  const char* stop = cr ? static_cast<const char*>(cr) : end;
  const void* lf = std::memchr(begin, '\n', std::size_t(stop - begin));
  return lf ? static_cast<const char*>(lf) : stop;
}

int WriteErrorOf(int error) {
  return (error == ENOSPC || error == EDQUOT || error == EFBIG) ? channel_error::kDiskFull
                                                                : channel_error::kDeviceIoError;
}

}  // namespace

DosChannel::DosChannel(HostFile file, ChannelMode mode, bool writable, int bufferBytes, std::int64_t position)
    : file_(std::move(file)), mode_(mode), writable_(writable), position_(position) {
  if (bufferBytes <= 0) bufferBytes = DosFileSystem::kDefaultChannelBuffer;
  bufferBytes = std::min(bufferBytes, DosFileSystem::kMaxChannelBuffer);
  // A text file is read on from line to line, so the host reads it ahead
  // further than the program's buffer: a window of a large map is 700 KB of
  // lines, 1,400 calls to the host in 512-byte pieces. What the program sees
  // is the same, since the length is asked again wherever a read reaches the
  // end known so far. Record access seeks about, and keeps the buffer asked for.
  if (mode_ == ChannelMode::Input) bufferBytes = std::max(bufferBytes, kHostReadAheadBytes);
  if (Reads()) buffer_.resize(std::size_t(bufferBytes));
}

bool DosChannel::RefreshLength() {
  std::int64_t length = file_.Length();
  if (length < 0) return false;
  if (length == length_) return true;
  length_ = length;
  dataEnd_ = length;
  if (mode_ == ChannelMode::Input && length > 0) {
    // Editors of the system end a text with Ctrl-Z; the text ends before it.
    char last = 0;
    HostIoResult read = file_.ReadAt(length - 1, &last, 1);
    if (read.bytes == 1 && last == kCtrlZ) dataEnd_ = length - 1;
  }
  return true;
}

int DosChannel::Refill(std::int64_t at) {
  if (buffer_.empty() || at < 0) return kEnd;
  HostIoResult read = file_.ReadAt(at, buffer_.data(), buffer_.size());
  bufferStart_ = at;
  bufferFill_ = read.bytes;
  if (read.bytes == 0) {
    if (read.error != 0) return kFailed;
    RefreshLength();
    return kEnd;
  }
  // The length is asked again only where this read reaches the end known so
  // far: a scan through a large file must not cost a second call per buffer.
  bool insideKnownLength = length_ >= 0 && read.bytes == buffer_.size() &&
                           at + std::int64_t(read.bytes) < length_;
  if (!insideKnownLength && !RefreshLength()) return kFailed;
  // Files whose length the host does not tell (some kernel files say 0) still
  // end no earlier than what was read.
  if (length_ < at + std::int64_t(read.bytes)) {
    length_ = at + std::int64_t(read.bytes);
    dataEnd_ = length_;
  }
  if (at >= dataEnd_) return kEnd;
  return static_cast<unsigned char>(buffer_[0]);
}

bool DosChannel::AtEnd() {
  if (!Reads()) return true;
  return ByteAt(position_) < 0;
}

int DosChannel::ReadLine(std::string& line) {
  line.clear();
  if (!Reads()) return channel_error::kBadFileMode;
  int byte = ByteAt(position_);
  if (byte == kFailed) return channel_error::kDeviceIoError;
  if (byte == kEnd) return channel_error::kInputPastEnd;
  for (;;) {
    byte = ByteAt(position_);
    if (byte == kFailed) return channel_error::kDeviceIoError;
    if (byte == kEnd) break;
    // The buffer now holds position_: take everything up to the line's end
    // that it holds in one piece, as a long map line is read again and again.
    const char* begin = buffer_.data() + (position_ - bufferStart_);
    const char* end = begin + (std::min(bufferStart_ + std::int64_t(bufferFill_), dataEnd_) - position_);
    const char* stop = LineEndIn(begin, end);
    line.append(begin, std::size_t(stop - begin));
    position_ += stop - begin;
    if (stop == end) continue;  // the line goes on past the buffer
    ++position_;
    if (*stop == '\r' && ByteAt(position_) == '\n') ++position_;
    break;
  }
  return 0;
}

int DosChannel::ReadBytes(int count, std::string& bytes) {
  bytes.clear();
  if (!Reads()) return channel_error::kBadFileMode;
  if (count < 0) return channel_error::kIllegalFunctionCall;
  if (std::size_t(count) > buffer_.size()) return ReadBytesDirect(count, bytes);
  while (bytes.size() < std::size_t(count)) {
    int byte = ByteAt(position_);
    if (byte == kFailed) return channel_error::kDeviceIoError;
    if (byte == kEnd) return channel_error::kInputPastEnd;
    std::int64_t available = std::min(bufferStart_ + std::int64_t(bufferFill_), dataEnd_) - position_;
    std::int64_t take = std::min<std::int64_t>(available, std::int64_t(count) - std::int64_t(bytes.size()));
    bytes.append(buffer_.data() + (position_ - bufferStart_), std::size_t(take));
    position_ += take;
  }
  return 0;
}

int DosChannel::ReadBytesDirect(int count, std::string& bytes) {
  bytes.resize(std::size_t(count));
  int got = 0;
  const int result = ReadInto(bytes.data(), count, got);
  bytes.resize(std::size_t(got));
  return result;
}

int DosChannel::ReadInto(char* into, int count, int& got) {
  got = 0;
  if (!Reads()) return channel_error::kBadFileMode;
  if (count < 0) return channel_error::kIllegalFunctionCall;
  HostIoResult read = file_.ReadAt(position_, into, std::size_t(count));
  if (read.bytes == 0 && read.error != 0) return channel_error::kDeviceIoError;
  std::int64_t end = position_ + std::int64_t(read.bytes);
  if ((read.bytes < std::size_t(count) || end > length_) && !RefreshLength()) return channel_error::kDeviceIoError;
  if (length_ < end) {  // as in Refill: the data read is there, whatever the length says
    length_ = end;
    dataEnd_ = end;
  }
  std::int64_t usable = std::max<std::int64_t>(std::min(end, dataEnd_) - position_, 0);
  position_ += usable;
  got = int(usable);
  return usable < count ? channel_error::kInputPastEnd : 0;
}

int DosChannel::Write(const std::string& data) {
  if (mode_ == ChannelMode::Input) return channel_error::kBadFileMode;
  if (!writable_) return channel_error::kPathFileAccessError;
  const std::int64_t start = position_;
  HostIoResult written = file_.WriteAt(position_, data.data(), data.size());
  position_ += std::int64_t(written.bytes);
  bufferFill_ = 0;  // what was buffered may just have been overwritten
  if (written.error != 0) {
    // Cut short at the end of the file (a full disk, a size limit): the part
    // written is taken back, so that the file ends with whole records.
    if (written.bytes > 0 && file_.Length() == position_ && file_.Truncate(start) == 0) position_ = start;
    return WriteErrorOf(written.error);
  }
  return 0;
}

int DosChannel::Seek(std::int64_t position1Based) {
  if (position1Based < 1) return channel_error::kBadRecordNumber;
  position_ = position1Based - 1;
  return 0;
}

std::int64_t DosChannel::Length() const {
  std::int64_t length = file_.Length();
  return length < 0 ? std::max<std::int64_t>(length_, 0) : length;
}

int DosChannel::Close() { return file_.Close() == 0 ? 0 : channel_error::kDeviceIoError; }

}  // namespace pc
