#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The host side of drive C:: folders and open files of the host, with every
// failure returned as an errno value. Nothing here throws or aborts.
namespace pc {

// What a transfer did: the bytes moved and, when it stopped early, why.
struct HostIoResult {
  std::size_t bytes = 0;
  int error = 0;  // errno, 0 when the whole request was done (or the end of the file was met)
};

// One open host file. Transfers name their position, so a file has no seek
// state of its own to keep in step.
class HostFile {
 public:
  HostFile() = default;
  ~HostFile();
  HostFile(HostFile&& other) noexcept;
  HostFile& operator=(HostFile&& other) noexcept;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  // Opens a regular file with open(2) flags; 0 or errno. Folders give EISDIR;
  // devices, pipes and sockets are refused, so that nothing can block.
  int Open(const std::string& hostPath, int flags);
  // Makes a new regular file `name` in hostFolder, opened with flags (O_WRONLY
  // or O_RDWR). Only what does not exist in any form is made: a name taken by
  // anything, a dangling link included, gives EEXIST, and no link is followed
  // to make it. The folder, links followed, must lie within insideFolder
  // (EACCES otherwise), so that links the user placed are read but never lead
  // a new file outside. 0 or errno.
  int CreateNew(const std::string& hostFolder, const std::string& name, int flags, const std::string& insideFolder);
  bool IsOpen() const { return fd_ >= 0; }
  // 0 or errno.
  int Close();

  HostIoResult ReadAt(std::int64_t position, void* buffer, std::size_t count) const;
  HostIoResult WriteAt(std::int64_t position, const void* data, std::size_t count) const;
  // The length in bytes, or -1 with errno set.
  std::int64_t Length() const;
  int Truncate(std::int64_t length) const;
  // Device and inode: the same file opened twice has the same identity.
  bool Identity(std::uint64_t& device, std::uint64_t& inode) const;

 private:
  int fd_ = -1;
};

// One entry of a host folder as DOS sees it.
struct HostEntry {
  std::string hostName;
  std::string dosName;
  std::uint8_t attributes = 0;
  std::uint32_t size = 0;  // bytes, at most 4 GiB - 1 as a directory entry holds it
  bool isDirectory = false;
  bool isVirtual = false;  // shown by the DOS layer itself (a built-in program): no host file behind it
};

// The regular files and folders of a host folder in the host's order, each
// with whether it is a folder but no DOS name yet (HostFolderListing gives
// those); other kinds of entries and broken links are left out. Size and the
// read-only bit are not read here (DescribeHostEntry gives them for an entry
// that is used). 0 or errno when the folder cannot be read.
int ReadHostFolder(const std::string& hostFolder, std::vector<HostEntry>& entries);
// One entry of a host folder as the listing describes it (all but its DOS
// name); false when it is no regular file or folder (any more).
bool DescribeHostEntry(const std::string& hostFolder, const std::string& name, HostEntry& entry);

// What kind of failure a host error number is, for the DOS and the channel
// numberings, which name the same kinds differently.
enum class HostFailure { kFileNotFound, kPathNotFound, kTooManyFiles, kAccessDenied, kDiskFull, kDeviceError };
HostFailure ClassifyHostError(int errnoValue);

// Whether the host folder has an entry of any kind (a dangling link, a
// device ...) whose name DOS would fold to dosName.
bool HostFolderHolds(const std::string& hostFolder, const std::string& dosName);

// Identity of a host path without opening it; false when it cannot be read.
bool HostIdentity(const std::string& hostPath, std::uint64_t& device, std::uint64_t& inode);

}  // namespace pc
