#include "pc/dos_host_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "pc/dos_codes.h"
#include "pc/dos_names.h"

namespace pc {

namespace {

// Clamped because a plain cast would wrap: a file of 5,368,709,120 bytes would show as
// 1,073,741,824 and here shows as 4,294,967,295.
std::uint32_t DirectorySize(std::int64_t bytes) {
  if (bytes < 0) return 0;
  if (bytes > std::int64_t(std::numeric_limits<std::uint32_t>::max())) return std::numeric_limits<std::uint32_t>::max();
  return std::uint32_t(bytes);
}

}  // namespace

// The result of this close is lost; code that needs it must call Close itself first.
HostFile::~HostFile() { Close(); }

HostFile::HostFile(HostFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

int HostFile::Open(const std::string& hostPath, int flags) {
  Close();
  // O_NONBLOCK: a pipe that slipped in between the listing and the open must
  // not stop the program; it is refused below anyway.
  int fd = ::open(hostPath.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return errno;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    return error;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return S_ISDIR(info.st_mode) ? EISDIR : EACCES;
  }
  fd_ = fd;
  return 0;
}

namespace {

// Whether the folder open at `folder` is `inside` or lies below it, by the
// folders' identities from `folder` up to the top ("..", unlike a path, cannot
// be bent by a link). Takes over `folder`.
bool FolderLiesWithin(int folder, const struct stat& inside) {
  // Deeper than any folder tree a link could make: give up rather than loop.
  constexpr int kDeepest = 4096;
  bool within = false;
  for (int depth = 0; depth < kDeepest && folder >= 0; ++depth) {
    struct stat here {};
    if (::fstat(folder, &here) != 0) break;
    if (here.st_dev == inside.st_dev && here.st_ino == inside.st_ino) {
      within = true;
      break;
    }
    int parent = ::openat(folder, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat above {};
    bool atTop = parent < 0 || ::fstat(parent, &above) != 0 ||
                 (above.st_dev == here.st_dev && above.st_ino == here.st_ino);
    ::close(folder);
    folder = parent;
    if (atTop) break;
  }
  if (folder >= 0) ::close(folder);
  return within;
}

}  // namespace

int HostFile::CreateNew(const std::string& hostFolder, const std::string& name, int flags,
                        const std::string& insideFolder) {
  Close();
  struct stat inside {};
  if (::stat(insideFolder.c_str(), &inside) != 0) return errno;
  int folder = ::open(hostFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return errno;
  // The file is made relative to the folder checked, so that swapping a link
  // in between changes nothing.
  int checked = ::dup(folder);
  if (checked < 0) {
    int error = errno;
    ::close(folder);
    return error;
  }
  if (!FolderLiesWithin(checked, inside)) {
    ::close(folder);
    return EACCES;
  }
  int fd = ::openat(folder, name.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                    0666);
  int error = errno;
  ::close(folder);
  if (fd < 0) return error;
  fd_ = fd;
  return 0;
}

int HostFile::Close() {
  if (fd_ < 0) return 0;
  int result = ::close(fd_) == 0 ? 0 : errno;
  fd_ = -1;
  // The descriptor is gone even when close reports an error (Linux): a
  // second close could hit a file opened meanwhile.
  return result == EINTR ? 0 : result;
}

HostIoResult HostFile::ReadAt(std::int64_t position, void* buffer, std::size_t count) const {
  HostIoResult result;
  if (fd_ < 0) {
    result.error = EBADF;
    return result;
  }
  auto* bytes = static_cast<char*>(buffer);
  while (result.bytes < count) {
    ssize_t got = ::pread(fd_, bytes + result.bytes, count - result.bytes, off_t(position + std::int64_t(result.bytes)));
    if (got < 0) {
      if (errno == EINTR) continue;
      result.error = errno;
      break;
    }
    if (got == 0) break;  // end of the file
    result.bytes += std::size_t(got);
  }
  return result;
}

HostIoResult HostFile::WriteAt(std::int64_t position, const void* data, std::size_t count) const {
  HostIoResult result;
  if (fd_ < 0) {
    result.error = EBADF;
    return result;
  }
  const auto* bytes = static_cast<const char*>(data);
  while (result.bytes < count) {
    ssize_t put = ::pwrite(fd_, bytes + result.bytes, count - result.bytes, off_t(position + std::int64_t(result.bytes)));
    if (put < 0) {
      if (errno == EINTR) continue;
      result.error = errno;
      break;
    }
    if (put == 0) {
      result.error = ENOSPC;
      break;
    }
    result.bytes += std::size_t(put);
  }
  return result;
}

std::int64_t HostFile::Length() const {
  struct stat info {};
  if (fd_ < 0) {
    errno = EBADF;
    return -1;
  }
  if (::fstat(fd_, &info) != 0) return -1;
  return std::int64_t(info.st_size);
}

int HostFile::Truncate(std::int64_t length) const {
  if (fd_ < 0) return EBADF;
  return ::ftruncate(fd_, off_t(length)) == 0 ? 0 : errno;
}

bool HostFile::Identity(std::uint64_t& device, std::uint64_t& inode) const {
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return false;
  device = std::uint64_t(info.st_dev);
  inode = std::uint64_t(info.st_ino);
  return true;
}

bool HostIdentity(const std::string& hostPath, std::uint64_t& device, std::uint64_t& inode) {
  struct stat info {};
  if (::stat(hostPath.c_str(), &info) != 0) return false;
  device = std::uint64_t(info.st_dev);
  inode = std::uint64_t(info.st_ino);
  return true;
}

namespace {

// The attribute bits an entry has by its kind and name alone: a folder or a
// file (archive), hidden when its name begins with a dot, as on the host.
std::uint8_t BaseAttributes(const std::string& name, bool isDirectory) {
  std::uint8_t attributes = isDirectory ? dos_attribute::kDirectory : dos_attribute::kArchive;
  if (name[0] == '.') attributes |= dos_attribute::kHidden;
  return attributes;
}

}  // namespace

bool DescribeHostEntry(const std::string& hostFolder, const std::string& name, HostEntry& entry) {
  struct stat info {};
  // Links are followed: a broken one, or one to a device or a pipe, is not a file DOS could open.
  if (::stat((hostFolder + "/" + name).c_str(), &info) != 0) return false;
  bool isDirectory = S_ISDIR(info.st_mode);
  if (!isDirectory && !S_ISREG(info.st_mode)) return false;
  entry.hostName = name;
  entry.isDirectory = isDirectory;
  entry.size = 0;
  // A missing owner write bit protects a file: the bit, not access(2), so
  // that it holds for every user, root included.
  entry.attributes = BaseAttributes(name, isDirectory);
  if (!isDirectory) {
    if ((info.st_mode & S_IWUSR) == 0) entry.attributes |= dos_attribute::kReadOnly;
    entry.size = DirectorySize(std::int64_t(info.st_size));
  }
  return true;
}

bool HostFolderHolds(const std::string& hostFolder, const std::string& dosName) {
  DIR* folder = ::opendir(hostFolder.c_str());
  if (folder == nullptr) return false;
  bool found = false;
  while (dirent* item = ::readdir(folder)) {
    if (DosUpper(std::string(item->d_name)) == dosName) {
      found = true;
      break;
    }
  }
  ::closedir(folder);
  return found;
}

int ReadHostFolder(const std::string& hostFolder, std::vector<HostEntry>& entries) {
  entries.clear();
  DIR* folder = ::opendir(hostFolder.c_str());
  if (folder == nullptr) return errno;
  for (;;) {
    errno = 0;
    dirent* item = ::readdir(folder);
    if (item == nullptr) break;
    std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    HostEntry entry;
    if (item->d_type == DT_REG || item->d_type == DT_DIR) {
      // The kind is known without a stat(2) of each of thousands of entries;
      // size and protection are read for the entries used.
      entry.hostName = std::move(name);
      entry.isDirectory = item->d_type == DT_DIR;
      entry.attributes = BaseAttributes(entry.hostName, entry.isDirectory);
    } else if (item->d_type != DT_LNK && item->d_type != DT_UNKNOWN) {
      continue;  // a device, pipe or socket
    } else if (!DescribeHostEntry(hostFolder, name, entry)) {
      continue;
    }
    entries.push_back(std::move(entry));
  }
  int error = errno;
  ::closedir(folder);
  if (error != 0) entries.clear();
  return error;
}

// Meant for failures only: 0 and every code not listed, EFBIG among them, come out as
// kDeviceError.
HostFailure ClassifyHostError(int errnoValue) {
  switch (errnoValue) {
    case ENOENT:
      return HostFailure::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return HostFailure::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return HostFailure::kTooManyFiles;
    case EACCES:
    case EPERM:
    case EEXIST:  // a new file's name taken by something that is not a file
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case ENXIO:
      return HostFailure::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
      return HostFailure::kDiskFull;
    default:
      return HostFailure::kDeviceError;
  }
}

}  // namespace pc
