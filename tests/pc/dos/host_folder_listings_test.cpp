// Listings of host folders kept while the folder stays as it was. The folders
// are left alone for a moment before a listing is to be kept: one taken just
// after a change is read again at the next call, by design.
#include "pc/dos/host_folder_listings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "host/linux_file_system.h"
#include "pc/dos/dos_files.h"
#include "support/temp_folder.h"

namespace {

using TestFolder = testing_support::TempFolder;
using namespace std::chrono_literals;

// Longer than any margin the listings leave after a change on a file system
// with fine time stamps.
void LetTheFolderSettle() { std::this_thread::sleep_for(120ms); }

std::vector<std::string> DosNames(const pc::HostFolderListing& listing) {
  std::vector<std::string> names;
  for (const pc::HostEntry* entry : listing.All()) names.push_back(entry->dosName);
  return names;
}

// A folder is named one extension at a time, as calls need them; the names
// must be those that naming the whole folder at once gives.
TEST(HostFolderListing, NamesByExtensionAreThoseOfTheWholeFolder) {
  std::vector<std::string> hostNames = {
      "LONGFI~1.TXT", "longfilename.txt", "LongFileName.TXT", "a.txt", "A.TXT", "README", "readme",
      "longfilename", "longfilename.t", "longfilename.inix", ".hidden.ini", "notes.ini", "NOTES~1.INI",
      "caf\xc3\xa9.txt", "archive.tar.gz", "x.y.z",
  };
  for (int i = 0; i < 300; ++i) {
    hostNames.push_back("track " + std::to_string(i) + (i % 3 == 0 ? ".nmea" : i % 3 == 1 ? ".TXT" : ".t"));
  }
  std::vector<std::string> sortedNames = hostNames;
  std::sort(sortedNames.begin(), sortedNames.end());
  const std::vector<std::string> expected = pc::AssignDosNames(sortedNames);

  // The listing gets them in the host's order, which is no order at all.
  std::vector<std::string> shuffled = hostNames;
  std::reverse(shuffled.begin(), shuffled.end());
  std::rotate(shuffled.begin(), shuffled.begin() + 7, shuffled.end());
  auto entriesOf = [](const std::vector<std::string>& names) {
    std::vector<pc::HostEntry> entries;
    for (const std::string& name : names) {
      pc::HostEntry entry;
      entry.hostName = name;
      entries.push_back(entry);
    }
    return entries;
  };
  // Named through lookups and searches of single extensions first, then whole.
  pc::HostFolderListing listing(entriesOf(shuffled));
  ASSERT_NE(listing.Find("LONGFI~2.TXT"), nullptr);
  pc::FcbName pattern;
  ASSERT_TRUE(pc::MakeFcbPattern("*.INI", pattern));
  std::vector<std::string> ini;
  for (const pc::HostEntry* entry : listing.Candidates(pattern)) ini.push_back(entry->dosName);
  EXPECT_EQ(ini, (std::vector<std::string>{"HIDDEN~1.INI", "NOTES~1.INI", "NOTES.INI"}));
  std::vector<std::string> whole;
  std::vector<std::string> order;
  for (const pc::HostEntry* entry : listing.All()) {
    whole.push_back(entry->dosName);
    order.push_back(entry->hostName);
  }
  EXPECT_EQ(order, sortedNames);
  EXPECT_EQ(whole, expected);
  for (std::size_t i = 0; i < sortedNames.size(); ++i) {
    const pc::HostEntry* found = listing.Find(expected[i]);
    ASSERT_NE(found, nullptr) << expected[i];
    EXPECT_EQ(found->hostName, sortedNames[i]);
  }
  // A pattern with "?" in its extension looks at every entry.
  ASSERT_TRUE(pc::MakeFcbPattern("*.*", pattern));
  EXPECT_EQ(listing.Candidates(pattern).size(), hostNames.size());
}

TEST(HostFolderListings, AnUnchangedFolderIsReadOnceAndEveryChangeIsSeen) {
  TestFolder folder;
  folder.WriteFile("b.txt", "b");
  folder.WriteFile("a long name.txt", "a");
  LetTheFolderSettle();
  pc::HostFolderListings listings(host::TheLinuxFileSystem());
  std::shared_ptr<const pc::HostFolderListing> listing;
  for (int call = 0; call < 50; ++call) ASSERT_EQ(listings.List(folder.path().string(), listing), 0);
  EXPECT_EQ(listings.foldersRead(), 1u);
  EXPECT_EQ(DosNames(*listing), (std::vector<std::string>{"ALONGN~1.TXT", "B.TXT"}));
  ASSERT_NE(listing->Find("B.TXT"), nullptr);
  EXPECT_EQ(listing->Find("B.TXT")->hostName, "b.txt");
  EXPECT_EQ(listing->Find("C.TXT"), nullptr);

  struct Change {
    const char* what;
    void (*make)(const TestFolder&);
    std::vector<std::string> names;
  };
  const Change changes[] = {
      {"created", [](const TestFolder& f) { f.WriteFile("c.txt", "c"); }, {"ALONGN~1.TXT", "B.TXT", "C.TXT"}},
      {"removed", [](const TestFolder& f) { std::remove((f.path().string() + "/b.txt").c_str()); }, {"ALONGN~1.TXT", "C.TXT"}},
      {"renamed",
       [](const TestFolder& f) { std::rename((f.path().string() + "/c.txt").c_str(), (f.path().string() + "/a long name 2.txt").c_str()); },
       {"ALONGN~1.TXT", "ALONGN~2.TXT"}},
      {"folder made", [](const TestFolder& f) { f.MakeFolder("sub"); }, {"ALONGN~1.TXT", "ALONGN~2.TXT", "SUB"}},
  };
  std::uint64_t reads = listings.foldersRead();
  for (const Change& change : changes) {
    change.make(folder);
    ASSERT_EQ(listings.List(folder.path().string(), listing), 0) << change.what;
    EXPECT_EQ(DosNames(*listing), change.names) << change.what;
    EXPECT_EQ(listings.foldersRead(), ++reads) << change.what;
    LetTheFolderSettle();
    ASSERT_EQ(listings.List(folder.path().string(), listing), 0) << change.what;
    EXPECT_EQ(listings.foldersRead(), ++reads) << change.what << ": the first listing came too soon to be kept";
    ASSERT_EQ(listings.List(folder.path().string(), listing), 0) << change.what;
    EXPECT_EQ(listings.foldersRead(), reads) << change.what;
  }
}

TEST(HostFolderListings, AListingTakenJustAfterAChangeIsNotKept) {
  TestFolder folder;
  folder.WriteFile("a.txt", "a");
  pc::HostFolderListings listings(host::TheLinuxFileSystem());
  std::shared_ptr<const pc::HostFolderListing> listing;
  ASSERT_EQ(listings.List(folder.path().string(), listing), 0);
  // Made within the same tick of the file system's clock, this file could
  // leave the folder's stamps as they were.
  folder.WriteFile("b.txt", "b");
  ASSERT_EQ(listings.List(folder.path().string(), listing), 0);
  EXPECT_EQ(DosNames(*listing), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(listings.foldersRead(), 2u);
}

TEST(HostFolderListings, AFolderThatCannotBeReadGivesItsError) {
  TestFolder folder;
  pc::HostFolderListings listings(host::TheLinuxFileSystem());
  std::shared_ptr<const pc::HostFolderListing> listing;
  EXPECT_EQ(listings.List(folder.path().string() + "/missing", listing), ENOENT);
  EXPECT_EQ(listing, nullptr);
  folder.WriteFile("file", "x");
  EXPECT_EQ(listings.List(folder.path().string() + "/file", listing), ENOTDIR);
}

TEST(DosFileSystemListings, DosCallsReadAnUnchangedFolderOnceYetSeeFilesAsTheyAreNow) {
  TestFolder folder;
  folder.WriteFile("trip.log", "abc");
  folder.WriteFile("a long name.txt", "x");
  folder.MakeFolder("SUB");
  folder.WriteFile("SUB/inner.txt", "inner");
  LetTheFolderSettle();
  pc::DosFileSystem dos(host::TheLinuxFileSystem(), folder.path().string());
  pc::DosFind search;
  for (int call = 0; call < 20; ++call) {
    ASSERT_EQ(dos.FindFirst("*.LOG", 0x27, search), 0);
    int handle = -1;
    ASSERT_EQ(dos.OpenHandle("ALONGN~1.TXT", 0, handle), 0);
    dos.CloseHandle(handle);
    ASSERT_EQ(dos.FindFirst("SUB\\*.TXT", 0x27, search), 0);
  }
  EXPECT_EQ(dos.foldersRead(), 2u);  // the top folder and SUB

  // Writing a file or changing its protection leaves the folder as it was.
  folder.WriteFile("trip.log", "abcdef");
  ::chmod((folder.path().string() + "/trip.log").c_str(), 0444);
  ASSERT_EQ(dos.FindFirst("TRIP.LOG", 0x27, search), 0);
  EXPECT_EQ(search.current.size, 6u);
  EXPECT_EQ(search.current.attributes, pc::dos_attribute::kArchive | pc::dos_attribute::kReadOnly);
  int handle = -1;
  EXPECT_EQ(dos.OpenHandle("TRIP.LOG", 1, handle), pc::dos_error::kAccessDenied);
  EXPECT_EQ(dos.foldersRead(), 2u);
}

}  // namespace
