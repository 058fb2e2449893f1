// The numbered file channels of the program's language, on drive C:.
#include <algorithm>
#include <cerrno>

#include "pc/dos/dos_channel.h"
#include "pc/dos/dos_files.h"
#include "pc/dos/dos_names.h"

namespace pc {

namespace {

int ChannelErrorOf(int error) {
  switch (ClassifyHostError(error)) {
    case HostFailure::kFileNotFound: return channel_error::kFileNotFound;
    case HostFailure::kPathNotFound: return channel_error::kPathNotFound;
    case HostFailure::kTooManyFiles: return channel_error::kTooManyFiles;
    case HostFailure::kAccessDenied: return channel_error::kPathFileAccessError;
    case HostFailure::kDiskFull: return channel_error::kDiskFull;
    case HostFailure::kDeviceError: break;
  }
  return channel_error::kDeviceIoError;
}

}  // namespace

// Null both for a number out of range and for a channel that is not open, so callers answer the
// two cases alike.
DosChannel* DosFileSystem::ChannelAt(int channel) const {
  if (channel < kFirstChannel || channel > kLastChannel) return nullptr;
  return channels_[std::size_t(channel)].get();
}

// Compares device and inode instead of paths, so two names that lead to one host file count as the
// same file. Sharing is refused only when the new opening or an existing one can write; several
// readers may hold a file together. A path whose identity the host does not give counts as not
// open.
bool DosFileSystem::OpenElsewhere(const std::string& hostPath, bool writing) const {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  if (!host_.Identity(hostPath, device, inode)) return false;
  for (const auto& channel : channels_) {
    std::uint64_t otherDevice = 0;
    std::uint64_t otherInode = 0;
    if (!channel || !channel->Identity(otherDevice, otherInode)) continue;
    if (otherDevice == device && otherInode == inode && (writing || channel->Writes())) return true;
  }
  return false;
}

int DosFileSystem::OpenChannel(int channel, const std::string& name, ChannelMode mode, int bufferBytes) {
  return OpenChannelOn(channel, name, mode, bufferBytes, false);
}

// The checks on channel, name, protection and sharing all come before the host file is touched,
// because opening for Output empties it: a refused request must leave the old contents alone. The
// slot is filled last, so a failure on the way leaves the channel closed.
int DosFileSystem::OpenChannelOn(int channel, const std::string& name, ChannelMode mode, int bufferBytes,
                                 bool newFileOnly) {
  if (channel < kFirstChannel || channel > kLastChannel) return channel_error::kBadFileNumber;
  if (channels_[std::size_t(channel)]) return channel_error::kFileAlreadyOpen;
  Lookup lookup;
  LookupStatus status = Resolve(name, lookup);
  if (status == LookupStatus::kBadName) return channel_error::kBadFileName;
  if (status == LookupStatus::kNoPath) return channel_error::kPathNotFound;
  bool found = status == LookupStatus::kFound;
  if (found && lookup.entry.isDirectory) return channel_error::kPathFileAccessError;
  // Built-in programs carry the read-only bit too (AddVirtualFile sets it), so they are excepted
  // here; otherwise writing under such a name would be refused instead of making a real file.
  bool readOnly = found && !lookup.entry.isVirtual && (lookup.entry.attributes & dos_attribute::kReadOnly);
  // Writing a built-in program's name makes a real file, which then wins.
  bool creates = !found || lookup.entry.isVirtual;
  if (newFileOnly && !creates) return channel_error::kPathFileAccessError;

  HostAccess access = HostAccess::kRead;
  bool truncate = false;
  bool writable = true;
  switch (mode) {
    case ChannelMode::Input:
      // Input makes no file: a built-in program has no host file to read and gives 75, a name not
      // found gives 53.
      if (creates) return found ? channel_error::kPathFileAccessError : channel_error::kFileNotFound;
      writable = false;
      break;
    case ChannelMode::Output:
    case ChannelMode::Append:
      if (readOnly) return channel_error::kPathFileAccessError;
      access = HostAccess::kWrite;
      truncate = mode == ChannelMode::Output;
      break;
    case ChannelMode::Binary:
      // A protected file is still read byte by byte (map pictures may be
      // installed read-only); only writing it is refused.
      writable = !readOnly;
      access = writable ? HostAccess::kReadWrite : HostAccess::kRead;
      break;
  }
  // Asked only when a file is to be made; one that is already there is opened whatever its name.
  if (creates && !CanCreateOnHost(lookup.dosName)) return channel_error::kBadFileName;
  if (!creates && OpenElsewhere(lookup.hostPath, writable)) return channel_error::kFileAlreadyOpen;

  HostFile file;
  int error = creates ? CreateHostFile(lookup, access, file)
                      : OpenHostFile(host_, lookup.hostPath, access, truncate, file);
  // Made exclusively and not through a link: a name taken since the lookup,
  // or one DOS does not show (a dangling link), is something else's.
  if (error == EEXIST && newFileOnly) return channel_error::kPathFileAccessError;
  if (error != 0) return ChannelErrorOf(error);
  std::int64_t position = 0;
  // Append starts at the length the file has once opened. A negative length is a host error and
  // must not become a position.
  if (mode == ChannelMode::Append) {
    position = file.Length();
    if (position < 0) return channel_error::kDeviceIoError;
  }
  channels_[std::size_t(channel)] = std::make_unique<DosChannel>(std::move(file), mode, writable, bufferBytes, position);
  return 0;
}

int DosFileSystem::OpenNewChannel(int channel, const std::string& name, int bufferBytes) {
  return OpenChannelOn(channel, name, ChannelMode::Output, bufferBytes, true);
}

int DosFileSystem::CloseChannel(int channel) {
  if (channel < kFirstChannel || channel > kLastChannel) return channel_error::kBadFileNumber;
  auto& slot = channels_[std::size_t(channel)];
  if (!slot) return 0;  // closing a closed channel is no error in the language
  // The slot is emptied even when the host's close fails, so the channel number can be used again
  // and the error is told once.
  int result = slot->Close();
  slot.reset();
  return result;
}

void DosFileSystem::CloseAllChannels() {
  for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) CloseChannel(channel);
}

bool DosFileSystem::IsOpen(int channel) const { return ChannelAt(channel) != nullptr; }

bool DosFileSystem::AtEnd(int channel) {
  DosChannel* open = ChannelAt(channel);
  // A channel that is not open counts as at its end, so a loop that reads until the end stops.
  return open == nullptr || open->AtEnd();
}

int DosFileSystem::ReadLine(int channel, std::string& line) {
  DosChannel* open = ChannelAt(channel);
  if (open == nullptr) {
    line.clear();
    return channel_error::kBadFileNumber;
  }
  return open->ReadLine(line);
}

int DosFileSystem::ReadBytes(int channel, int count, std::string& bytes) {
  DosChannel* open = ChannelAt(channel);
  if (open == nullptr) {
    bytes.clear();
    return channel_error::kBadFileNumber;
  }
  return open->ReadBytes(count, bytes);
}

// Hands over up to `count` bytes in pieces of at most kBulkReadBytes. The pieces lie in
// bulkBuffer_, which ReadHandleToEnd uses as well, so `take` must not start another bulk read here
// and must copy what it wants to keep.
int DosFileSystem::ReadChannelInPieces(int channel, std::int64_t count,
                                       const std::function<bool(const char*, std::size_t)>& take) {
  DosChannel* open = ChannelAt(channel);
  if (open == nullptr) return channel_error::kBadFileNumber;
  if (count < 0) return channel_error::kIllegalFunctionCall;
  bulkBuffer_.resize(std::size_t(kBulkReadBytes));
  for (std::int64_t left = count; left > 0;) {
    int got = 0;
    const int result = open->ReadInto(bulkBuffer_.data(), int(std::min<std::int64_t>(left, kBulkReadBytes)), got);
    // The bytes go out before the result is looked at: with 10 bytes left in the file and 25 asked
    // for, `take` still gets the 10 and the caller then gets 62. A `take` that returns false ends
    // the reading as a success.
    if (got > 0 && !take(bulkBuffer_.data(), std::size_t(got))) return 0;
    if (result != 0) return result;
    // ReadInto gives 0 only for a full piece, so `left` shrinks with each pass.
    left -= got;
  }
  return 0;
}

int DosFileSystem::WriteText(int channel, const std::string& text) {
  DosChannel* open = ChannelAt(channel);
  return open == nullptr ? channel_error::kBadFileNumber : open->Write(text);
}

int DosFileSystem::WriteLine(int channel, const std::string& text) {
  DosChannel* open = ChannelAt(channel);
  // One write for the record and its ending, so that the record is whole or missing.
  return open == nullptr ? channel_error::kBadFileNumber : open->Write(text + "\r\n");
}

int DosFileSystem::SeekChannel(int channel, std::int64_t position1Based) {
  DosChannel* open = ChannelAt(channel);
  return open == nullptr ? channel_error::kBadFileNumber : open->Seek(position1Based);
}

std::int64_t DosFileSystem::ChannelPosition(int channel) const {
  DosChannel* open = ChannelAt(channel);
  // Positions count from 1, so 0 can only mean that the channel is not open.
  return open == nullptr ? 0 : open->Position();
}

std::int64_t DosFileSystem::ChannelLength(int channel) const {
  DosChannel* open = ChannelAt(channel);
  // Here 0 may also be the length of an empty file; IsOpen tells the two apart.
  return open == nullptr ? 0 : open->Length();
}

}  // namespace pc
