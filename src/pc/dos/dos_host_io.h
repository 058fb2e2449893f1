#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/host_interfaces.h"

// Drive C:'s side of the host's folders and files (HostFileSystem): open files
// as DOS keeps them, and folder entries as DOS sees them. Every failure is
// returned as an errno value; nothing here throws or aborts.
namespace pc {

// One open host file, or none. Closed when it goes.
class HostFile {
 public:
  HostFile() = default;
  explicit HostFile(std::unique_ptr<HostOpenFile> open) : open_(std::move(open)) {}
  ~HostFile();
  HostFile(HostFile&& other) noexcept = default;
  HostFile& operator=(HostFile&& other) noexcept;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  bool IsOpen() const { return open_ != nullptr; }
  // 0 or errno.
  int Close();

  // On a file that is not open these give EBADF (Length -1, Identity false).
  HostIoResult ReadAt(std::int64_t position, void* buffer, std::size_t count) const;
  HostIoResult WriteAt(std::int64_t position, const void* data, std::size_t count) const;
  std::int64_t Length() const;
  int Truncate(std::int64_t length) const;
  bool Identity(std::uint64_t& device, std::uint64_t& inode) const;

 private:
  std::unique_ptr<HostOpenFile> open_;
};

// HostFileSystem::Open and CreateNew into a HostFile; 0 or errno.
int OpenHostFile(HostFileSystem& host, const std::string& path, HostAccess access, bool truncate, HostFile& file);
int CreateNewHostFile(HostFileSystem& host, const std::string& folder, const std::string& name, HostAccess access,
                      const std::string& insideFolder, HostFile& file);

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
// read-only bit may be missing (DescribeHostEntry gives them for an entry
// that is used). 0 or errno when the folder cannot be read.
int ReadHostFolder(HostFileSystem& host, const std::string& hostFolder, std::vector<HostEntry>& entries);
// One entry of a host folder as the listing describes it (all but its DOS
// name); false when it is no regular file or folder (any more).
bool DescribeHostEntry(HostFileSystem& host, const std::string& hostFolder, const std::string& name,
                       HostEntry& entry);

// What kind of failure a host error number is, for the DOS and the channel
// numberings, which name the same kinds differently.
enum class HostFailure { kFileNotFound, kPathNotFound, kTooManyFiles, kAccessDenied, kDiskFull, kDeviceError };
HostFailure ClassifyHostError(int errnoValue);

// Whether the host folder has an entry of any kind (a dangling link, a
// device ...) whose name DOS would fold to dosName.
bool HostFolderHolds(HostFileSystem& host, const std::string& hostFolder, const std::string& dosName);

}  // namespace pc
