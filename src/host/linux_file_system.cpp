#include "host/linux_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace host {

namespace {

int OpenFlags(pc::HostAccess access) {
  switch (access) {
    case pc::HostAccess::kRead: return O_RDONLY;
    case pc::HostAccess::kWrite: return O_WRONLY;
    case pc::HostAccess::kReadWrite: break;
  }
  return O_RDWR;
}

std::int64_t Nanoseconds(const timespec& time) { return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec; }

// One open descriptor of a regular file.
class LinuxOpenFile : public pc::HostOpenFile {
 public:
  explicit LinuxOpenFile(int fd) : fd_(fd) {}
  ~LinuxOpenFile() override { Close(); }
  LinuxOpenFile(const LinuxOpenFile&) = delete;
  LinuxOpenFile& operator=(const LinuxOpenFile&) = delete;

  pc::HostIoResult ReadAt(std::int64_t position, void* buffer, std::size_t count) override {
    pc::HostIoResult result;
    if (fd_ < 0) {
      result.error = EBADF;
      return result;
    }
    auto* bytes = static_cast<char*>(buffer);
    while (result.bytes < count) {
      ssize_t got =
          ::pread(fd_, bytes + result.bytes, count - result.bytes, off_t(position + std::int64_t(result.bytes)));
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

  pc::HostIoResult WriteAt(std::int64_t position, const void* data, std::size_t count) override {
    pc::HostIoResult result;
    if (fd_ < 0) {
      result.error = EBADF;
      return result;
    }
    const auto* bytes = static_cast<const char*>(data);
    while (result.bytes < count) {
      ssize_t put =
          ::pwrite(fd_, bytes + result.bytes, count - result.bytes, off_t(position + std::int64_t(result.bytes)));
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

  std::int64_t Length() override {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) return -1;
    return std::int64_t(info.st_size);
  }

  int Truncate(std::int64_t length) override {
    if (fd_ < 0) return EBADF;
    return ::ftruncate(fd_, off_t(length)) == 0 ? 0 : errno;
  }

  bool Identity(std::uint64_t& device, std::uint64_t& inode) override {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) return false;
    device = std::uint64_t(info.st_dev);
    inode = std::uint64_t(info.st_ino);
    return true;
  }

  int Close() override {
    if (fd_ < 0) return 0;
    int result = ::close(fd_) == 0 ? 0 : errno;
    fd_ = -1;
    // The descriptor is gone even when close reports an error (Linux): a
    // second close could hit a file opened meanwhile.
    return result == EINTR ? 0 : result;
  }

 private:
  int fd_;
};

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

LinuxFileSystem::LinuxFileSystem() { ::signal(SIGXFSZ, SIG_IGN); }

LinuxFileSystem& TheLinuxFileSystem() {
  static LinuxFileSystem files;
  return files;
}

int LinuxFileSystem::Open(const std::string& path, pc::HostAccess access, bool truncate,
                          std::unique_ptr<pc::HostOpenFile>& file) {
  file.reset();
  // O_NONBLOCK: a pipe that slipped in between the listing and the open must
  // not stop the program; it is refused below anyway.
  int flags = OpenFlags(access) | (truncate ? O_TRUNC : 0);
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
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
  file = std::make_unique<LinuxOpenFile>(fd);
  return 0;
}

int LinuxFileSystem::CreateNew(const std::string& folder, const std::string& name, pc::HostAccess access,
                               const std::string& insideFolder, std::unique_ptr<pc::HostOpenFile>& file) {
  file.reset();
  struct stat inside {};
  if (::stat(insideFolder.c_str(), &inside) != 0) return errno;
  int opened = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (opened < 0) return errno;
  // The file is made relative to the folder checked, so that swapping a link
  // in between changes nothing.
  int checked = ::dup(opened);
  if (checked < 0) {
    int error = errno;
    ::close(opened);
    return error;
  }
  if (!FolderLiesWithin(checked, inside)) {
    ::close(opened);
    return EACCES;
  }
  int fd = ::openat(opened, name.c_str(),
                    OpenFlags(access) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  int error = errno;
  ::close(opened);
  if (fd < 0) return error;
  file = std::make_unique<LinuxOpenFile>(fd);
  return 0;
}

bool LinuxFileSystem::Describe(const std::string& folder, const std::string& name, pc::HostFolderEntry& entry) {
  struct stat info {};
  // Links are followed: a broken one, or one to a device or a pipe, is not a
  // file DOS could open.
  if (::stat((folder + "/" + name).c_str(), &info) != 0) return false;
  bool isDirectory = S_ISDIR(info.st_mode);
  if (!isDirectory && !S_ISREG(info.st_mode)) return false;
  entry.name = name;
  entry.isDirectory = isDirectory;
  entry.writeProtected = (info.st_mode & S_IWUSR) == 0;
  entry.size = isDirectory ? 0 : std::int64_t(info.st_size);
  return true;
}

namespace {

// Calls take(item) for every entry of the folder but "." and ".."; 0 or errno
// (the entries taken before a failing readdir(3) stay taken).
template <typename Take>
int ForEachEntry(const std::string& folder, Take take) {
  DIR* opened = ::opendir(folder.c_str());
  if (opened == nullptr) return errno;
  for (;;) {
    errno = 0;
    dirent* item = ::readdir(opened);
    if (item == nullptr) break;
    if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
    take(*item);
  }
  int error = errno;
  ::closedir(opened);
  return error;
}

}  // namespace

int LinuxFileSystem::ReadFolder(const std::string& folder, std::vector<pc::HostFolderEntry>& entries) {
  entries.clear();
  int error = ForEachEntry(folder, [&](const dirent& item) {
    pc::HostFolderEntry entry;
    if (item.d_type == DT_REG || item.d_type == DT_DIR) {
      // The kind is known without a stat(2) of each of thousands of entries;
      // size and protection are read for the entries used.
      entry.name = item.d_name;
      entry.isDirectory = item.d_type == DT_DIR;
    } else if (item.d_type != DT_LNK && item.d_type != DT_UNKNOWN) {
      return;  // a device, pipe or socket
    } else if (!Describe(folder, item.d_name, entry)) {
      return;
    }
    entries.push_back(std::move(entry));
  });
  if (error != 0) entries.clear();
  return error;
}

int LinuxFileSystem::ReadAllNames(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  return ForEachEntry(folder, [&](const dirent& item) { names.emplace_back(item.d_name); });
}

int LinuxFileSystem::Stamp(const std::string& folder, pc::HostFolderStamp& stamp) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return errno;
  stamp.device = std::uint64_t(info.st_dev);
  stamp.inode = std::uint64_t(info.st_ino);
  stamp.modified = Nanoseconds(info.st_mtim);
  stamp.changed = Nanoseconds(info.st_ctim);
  stamp.coarse = info.st_mtim.tv_nsec == 0 && info.st_ctim.tv_nsec == 0;
  return 0;
}

std::int64_t LinuxFileSystem::WallClock() {
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

bool LinuxFileSystem::Identity(const std::string& path, std::uint64_t& device, std::uint64_t& inode) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  device = std::uint64_t(info.st_dev);
  inode = std::uint64_t(info.st_ino);
  return true;
}

int LinuxFileSystem::Rename(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int LinuxFileSystem::Remove(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

}  // namespace host
