#pragma once
#include <memory>
#include <string>
#include <vector>

#include "pc/host_interfaces.h"

namespace host {

// Drive C:'s folders and files on Linux: open(2), openat(2) and readdir(3).
// Making one ignores SIGXFSZ for the whole process: a file-size limit must
// fail the write (EFBIG, "disk full") like a full disk does, not kill the
// program with the record half written.
class LinuxFileSystem : public pc::HostFileSystem {
 public:
  LinuxFileSystem();

  int Open(const std::string& path, pc::HostAccess access, bool truncate,
           std::unique_ptr<pc::HostOpenFile>& file) override;
  int CreateNew(const std::string& folder, const std::string& name, pc::HostAccess access,
                const std::string& insideFolder, std::unique_ptr<pc::HostOpenFile>& file) override;
  int ReadFolder(const std::string& folder, std::vector<pc::HostFolderEntry>& entries) override;
  bool Describe(const std::string& folder, const std::string& name, pc::HostFolderEntry& entry) override;
  int ReadAllNames(const std::string& folder, std::vector<std::string>& names) override;
  int Stamp(const std::string& folder, pc::HostFolderStamp& stamp) override;
  std::int64_t WallClock() override;
  bool Identity(const std::string& path, std::uint64_t& device, std::uint64_t& inode) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;
};

// One for the whole process (it holds no state of its own).
LinuxFileSystem& TheLinuxFileSystem();

}  // namespace host
