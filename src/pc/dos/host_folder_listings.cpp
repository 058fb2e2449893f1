#include "pc/dos/host_folder_listings.h"

#include <algorithm>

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

}  // namespace

namespace {

bool ByHostName(const HostEntry* a, const HostEntry* b) { return a->hostName < b->hostName; }

const std::vector<const HostEntry*> kNoEntries;

}  // namespace

HostFolderListing::HostFolderListing(std::vector<HostEntry> entries) : entries_(std::move(entries)) {
  for (HostEntry& entry : entries_) groups_[DosExtensionOf(entry.hostName)].members.push_back(&entry);
}

const HostFolderListing::Group* HostFolderListing::Named(const std::string& extension) const {
  auto found = groups_.find(extension);
  if (found == groups_.end()) return nullptr;
  Group& group = found->second;
  if (group.named) return &group;
  // The numbering of aliases follows the order of the host names.
  std::sort(group.members.begin(), group.members.end(), ByHostName);
  std::vector<std::string_view> hostNames;
  hostNames.reserve(group.members.size());
  for (const HostEntry* entry : group.members) hostNames.push_back(entry->hostName);
  std::vector<std::string> dosNames = AssignDosNames(hostNames);
  group.byDosName.reserve(dosNames.size());
  for (std::size_t i = 0; i < dosNames.size(); ++i) {
    HostEntry* entry = group.members[i];
    entry->dosName = std::move(dosNames[i]);
    group.byDosName.emplace(entry->dosName, entry);
  }
  group.sorted.assign(group.members.begin(), group.members.end());
  group.named = true;
  return &group;
}

const HostEntry* HostFolderListing::Find(const std::string& dosName) const {
  std::size_t dot = dosName.find('.');
  const Group* group = Named(dot == std::string::npos ? std::string() : dosName.substr(dot + 1));
  if (group == nullptr) return nullptr;
  auto found = group->byDosName.find(dosName);
  return found == group->byDosName.end() ? nullptr : found->second;
}

const std::vector<const HostEntry*>& HostFolderListing::Candidates(const FcbName& pattern) const {
  constexpr std::size_t kExtensionField = 8;  // the name's 8 characters come first
  std::string extension(pattern.begin() + kExtensionField, pattern.end());
  if (extension.find('?') != std::string::npos) return All();
  while (!extension.empty() && extension.back() == ' ') extension.pop_back();
  const Group* group = Named(extension);
  return group ? group->sorted : kNoEntries;
}

const std::vector<const HostEntry*>& HostFolderListing::All() const {
  if (allSorted_) return all_;
  all_.clear();
  all_.reserve(entries_.size());
  for (auto& [extension, group] : groups_) {
    Named(extension);
    all_.insert(all_.end(), group.sorted.begin(), group.sorted.end());
  }
  std::sort(all_.begin(), all_.end(), ByHostName);
  allSorted_ = true;
  return all_;
}

HostFolderListings::HostFolderListings(HostFileSystem& host) : host_(host) {}

int HostFolderListings::List(const std::string& hostFolder, std::shared_ptr<const HostFolderListing>& listing) {
  listing.reset();
  std::int64_t startedAt = host_.WallClock();
  HostFolderStamp stamp;
  if (int error = host_.Stamp(hostFolder, stamp)) {
    kept_.erase(hostFolder);
    return error;
  }
  auto found = kept_.find(hostFolder);
  if (found != kept_.end()) {
    const HostFolderStamp& kept = found->second.stamp;
    if (kept.device == stamp.device && kept.inode == stamp.inode && kept.modified == stamp.modified &&
        kept.changed == stamp.changed) {
      listing = found->second.listing;
      return 0;
    }
    kept_.erase(found);
  }

  std::vector<HostEntry> entries;
  ++foldersRead_;
  if (int error = ReadHostFolder(host_, hostFolder, entries)) return error;
  listing = std::make_shared<const HostFolderListing>(std::move(entries));

  // The stamps were taken before the folder was read, so a change made while
  // it was read shows as a change at the next call.
  std::int64_t margin = stamp.coarse ? kCoarseStampMargin : kFineStampMargin;
  if (std::max(stamp.modified, stamp.changed) + margin >= startedAt) return 0;
  if (kept_.size() >= kFoldersKept) kept_.clear();
  kept_[hostFolder] = Kept{stamp, listing};
  return 0;
}

}  // namespace pc
