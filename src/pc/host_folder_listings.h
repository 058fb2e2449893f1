#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "pc/dos_host_io.h"

namespace pc {

// One folder as ListHostFolder gave it, found by DOS name as well.
class HostFolderListing {
 public:
  explicit HostFolderListing(std::vector<HostEntry> entries);
  // Sorted by host name, DOS names assigned.
  const std::vector<HostEntry>& entries() const { return entries_; }
  // The entry of that DOS name, or nullptr.
  const HostEntry* Find(const std::string& dosName) const;

 private:
  std::vector<HostEntry> entries_;
  std::unordered_map<std::string, std::size_t> byDosName_;
};

// The listings of the host folders DOS looks into, each kept while its folder
// stays as it was: every DOS call names a file, and reading a folder of
// thousands of entries and naming them all again at every call made a
// start-up there take most of a minute. Whether a folder has changed is one
// stat(2): its inode and its change and modification times. Sizes and
// attributes of entries change without the folder; callers that report them
// read them again for the entries they use (DescribeHostEntry).
class HostFolderListings {
 public:
  // The wall clock in nanoseconds, replaceable for tests.
  using WallClock = std::function<std::int64_t()>;
  static std::int64_t SystemWallClock();

  explicit HostFolderListings(WallClock wallClock = SystemWallClock);

  // The folder's listing, read again when the folder has changed since; 0 or
  // errno (and nullptr) when it cannot be read.
  int List(const std::string& hostFolder, std::shared_ptr<const HostFolderListing>& listing);
  // How many times a folder was read (and its entries named).
  std::uint64_t foldersRead() const { return foldersRead_; }

 private:
  struct Kept {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;
    std::shared_ptr<const HostFolderListing> listing;
  };

  WallClock wallClock_;
  std::map<std::string, Kept> kept_;
  std::uint64_t foldersRead_ = 0;
};

}  // namespace pc
