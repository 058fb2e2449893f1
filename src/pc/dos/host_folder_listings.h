#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "pc/dos/dos_host_io.h"
#include "pc/dos/dos_names.h"

namespace pc {

// One folder as ReadHostFolder gave it, named for DOS as far as it is used.
// Names are given one DOS extension at a time, when a call first needs that
// extension (a lookup of "CITIES.DAT" names the ".DAT" entries only, a search
// of "*.INI" the ".INI" ones): names of different extensions never meet, so
// every name comes out as naming the whole folder at once gives it, and a
// start-up among thousands of ".nmea" files does not sort and name them all.
class HostFolderListing {
 public:
  explicit HostFolderListing(std::vector<HostEntry> entries);
  HostFolderListing(const HostFolderListing&) = delete;
  HostFolderListing& operator=(const HostFolderListing&) = delete;

  // The entry of that DOS name, or nullptr.
  const HostEntry* Find(const std::string& dosName) const;
  // Every entry that can match the search pattern, sorted by host name, with
  // its DOS name: all of them unless the pattern's extension has no "?".
  const std::vector<const HostEntry*>& Candidates(const FcbName& pattern) const;
  // Every entry, sorted by host name, with its DOS name.
  const std::vector<const HostEntry*>& All() const;

 private:
  // The entries of one DOS extension.
  struct Group {
    std::vector<HostEntry*> members;  // sorted by host name once named
    bool named = false;
    std::vector<const HostEntry*> sorted;  // the same, once named
    std::unordered_map<std::string, const HostEntry*> byDosName;
  };
  const Group* Named(const std::string& extension) const;

  // Named in place when first used; never resized, as the groups point into it.
  mutable std::vector<HostEntry> entries_;
  mutable std::unordered_map<std::string, Group> groups_;
  mutable std::vector<const HostEntry*> all_;
  mutable bool allSorted_ = false;
};

// The listings of the host folders DOS looks into, each kept while its folder
// stays as it was: every DOS call names a file, and reading a folder of
// thousands of entries and naming them all again at every call made a
// start-up there take most of a minute. Whether a folder has changed is one
// look at its stamp (HostFileSystem::Stamp). Sizes and attributes of entries
// change without the folder; callers that report them read them again for the
// entries they use (DescribeHostEntry). Everything runs on the program's
// thread.
class HostFolderListings {
 public:
  // The folders and the wall clock are the host's: its clock is the one the
  // folder stamps are taken by.
  explicit HostFolderListings(HostFileSystem& host);

  // The folder's listing, read again when the folder has changed since; 0 or
  // errno (and nullptr) when it cannot be read.
  int List(const std::string& hostFolder, std::shared_ptr<const HostFolderListing>& listing);
  // How many times a folder was read (and its entries named).
  std::uint64_t foldersRead() const { return foldersRead_; }

 private:
  struct Kept {
    HostFolderStamp stamp;
    std::shared_ptr<const HostFolderListing> listing;
  };

  HostFileSystem& host_;
  std::map<std::string, Kept> kept_;
  std::uint64_t foldersRead_ = 0;
};

}  // namespace pc
