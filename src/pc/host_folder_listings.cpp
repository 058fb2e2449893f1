#include "pc/host_folder_listings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace pc {

namespace {

// More folders than a program walks through; past that all are read afresh.
constexpr std::size_t kFoldersKept = 16;

// A change made while a folder is read, or just before, can leave the folder's
// time stamps as they were: stamps come from a coarse clock, and some file
// systems keep whole seconds only (those show no nanoseconds). A listing taken
// that soon after the folder's last change is therefore not kept.
constexpr std::int64_t kFineStampMargin = 50'000'000;       // ns
constexpr std::int64_t kCoarseStampMargin = 2'000'000'000;  // ns

std::int64_t Nanoseconds(const timespec& time) { return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec; }

}  // namespace

HostFolderListing::HostFolderListing(std::vector<HostEntry> entries) : entries_(std::move(entries)) {
  byDosName_.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) byDosName_.emplace(entries_[i].dosName, i);
}

const HostEntry* HostFolderListing::Find(const std::string& dosName) const {
  auto found = byDosName_.find(dosName);
  return found == byDosName_.end() ? nullptr : &entries_[found->second];
}

std::int64_t HostFolderListings::SystemWallClock() {
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

HostFolderListings::HostFolderListings(WallClock wallClock) : wallClock_(std::move(wallClock)) {}

int HostFolderListings::List(const std::string& hostFolder, std::shared_ptr<const HostFolderListing>& listing) {
  listing.reset();
  std::int64_t startedAt = wallClock_();
  struct stat folder {};
  if (::stat(hostFolder.c_str(), &folder) != 0) {
    int error = errno;
    kept_.erase(hostFolder);
    return error;
  }
  std::int64_t modified = Nanoseconds(folder.st_mtim);
  std::int64_t changed = Nanoseconds(folder.st_ctim);
  auto found = kept_.find(hostFolder);
  if (found != kept_.end()) {
    const Kept& kept = found->second;
    if (kept.device == std::uint64_t(folder.st_dev) && kept.inode == std::uint64_t(folder.st_ino) &&
        kept.modified == modified && kept.changed == changed) {
      listing = kept.listing;
      return 0;
    }
    kept_.erase(found);
  }

  std::vector<HostEntry> entries;
  ++foldersRead_;
  if (int error = ListHostFolder(hostFolder, entries)) return error;
  listing = std::make_shared<const HostFolderListing>(std::move(entries));

  // The stamps were taken before the folder was read, so a change made while
  // it was read shows as a change at the next call.
  bool coarse = folder.st_mtim.tv_nsec == 0 && folder.st_ctim.tv_nsec == 0;
  if (std::max(modified, changed) + (coarse ? kCoarseStampMargin : kFineStampMargin) >= startedAt) return 0;
  if (kept_.size() >= kFoldersKept) kept_.clear();
  kept_[hostFolder] = Kept{std::uint64_t(folder.st_dev), std::uint64_t(folder.st_ino), modified, changed, listing};
  return 0;
}

}  // namespace pc
