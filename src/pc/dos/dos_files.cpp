/*
 * Maps DOS names to files below one host folder, and runs directory searches and file handles on
 * them. Resolve splits a name, walks its folders with FindFolder and looks the last part up in the
 * folder's listing and, at the top, among the built-in programs; opening and creating start from
 * the Lookup it fills. Searches use the same folder walk, but FindFirst gathers the matches at
 * once and FindNext hands them out. A listing may be out of date, so a host entry found in it is
 * described afresh before it is given out.
 */
#include "pc/dos/dos_files.h"

#include <algorithm>
#include <cerrno>

#include "pc/dos/dos_channel.h"
#include "pc/dos/dos_names.h"

namespace pc {

namespace {

int DosErrorOf(int error) {
  switch (ClassifyHostError(error)) {
    case HostFailure::kFileNotFound: return dos_error::kFileNotFound;
    case HostFailure::kPathNotFound: return dos_error::kPathNotFound;
    case HostFailure::kTooManyFiles: return dos_error::kTooManyOpenFiles;
    case HostFailure::kAccessDenied: return dos_error::kAccessDenied;
    // dos_error has no number for a full disk, so it is reported like a failed device.
    case HostFailure::kDiskFull:
    case HostFailure::kDeviceError: break;
  }
  return dos_error::kReadFault;
}

// The entry a search shows for an entry of a folder.
DosDirEntry DirEntryOf(const HostEntry& entry) { return DosDirEntry{entry.dosName, entry.attributes, entry.size}; }

// A volume label is refused whatever the mask. Hidden, system and directory entries need their own
// bit in the mask, while read-only and archive entries need none. A hidden directory (0x12) under
// mask 0x10 leaves 0x12 & 0x16 & ~0x10 = 0x02 and is refused; mask 0x12 leaves 0 and shows it.
bool AttributesAllowed(std::uint8_t attributes, std::uint8_t mask) {
  if (attributes & dos_attribute::kVolumeLabel) return false;
  constexpr std::uint8_t kSearchedOnly = dos_attribute::kHidden | dos_attribute::kSystem | dos_attribute::kDirectory;
  return (attributes & kSearchedOnly & ~mask) == 0;
}

}  // namespace

DosFileSystem::DosFileSystem(HostFileSystem& host, std::string hostRoot)
    : host_(host), hostRoot_(std::move(hostRoot)), listings_(host) {
  while (hostRoot_.size() > 1 && hostRoot_.back() == '/') hostRoot_.pop_back();
  // Paths are made by adding "/" and a name, so an empty root would lead to the top of the host's
  // file system; "." keeps them below the working folder.
  if (hostRoot_.empty()) hostRoot_.push_back('.');
}

// Defined here because destroying the channels needs the complete type DosChannel.
DosFileSystem::~DosFileSystem() = default;

// A name DOS refuses is ignored, and a name added before only gets the new attributes. The
// read-only bit is forced on. The volume label bit is taken off because AttributesAllowed would
// hide the entry from searches, the directory bit because the entry stands for a file.
void DosFileSystem::AddVirtualFile(const std::string& name, std::uint8_t attributes) {
  std::string dosName;
  if (!NormalizeDosName(name, dosName)) return;
  std::uint8_t shown = std::uint8_t((attributes | dos_attribute::kReadOnly) &
                                    ~(dos_attribute::kDirectory | dos_attribute::kVolumeLabel));
  for (DosDirEntry& entry : virtualFiles_) {
    if (entry.name == dosName) {
      entry.attributes = shown;
      return;
    }
  }
  virtualFiles_.push_back(DosDirEntry{dosName, shown, 0});
}

// Built-in programs appear in the top folder alone. They are given sorted by host name because the
// merge in FindFirst relies on that order; after an error `virtualEntries` is empty.
int DosFileSystem::ListFolder(const std::string& hostFolder, bool isTop,
                              std::shared_ptr<const HostFolderListing>& listing,
                              std::vector<HostEntry>& virtualEntries) const {
  virtualEntries.clear();
  int error = listings_.List(hostFolder, listing);
  if (error != 0 || !isTop) return error;
  for (const DosDirEntry& file : virtualFiles_) {
    if (listing->Find(file.name)) continue;  // a host file of that name wins
    HostEntry entry;
    entry.hostName = file.name;
    entry.dosName = file.name;
    entry.attributes = file.attributes;
    entry.isVirtual = true;
    virtualEntries.push_back(entry);
  }
  std::sort(virtualEntries.begin(), virtualEntries.end(),
            [](const HostEntry& a, const HostEntry& b) { return a.hostName < b.hostName; });
  return 0;
}

// An empty list of folders gives the root itself. After a failure `hostFolder` holds the path only
// as far as the walk came, so callers must look at the status first.
DosFileSystem::LookupStatus DosFileSystem::FindFolder(const std::vector<std::string>& folders,
                                                       std::string& hostFolder) const {
  hostFolder = hostRoot_;
  std::shared_ptr<const HostFolderListing> listing;
  for (const std::string& folder : folders) {
    std::string dosName;
    if (!NormalizeDosName(folder, dosName)) return LookupStatus::kNoPath;
    if (listings_.List(hostFolder, listing) != 0) return LookupStatus::kNoPath;
    const HostEntry* found = listing->Find(dosName);
    if (found == nullptr || !found->isDirectory) return LookupStatus::kNoPath;
    // The host's own spelling is added, since it may differ from the DOS name that was looked up.
    hostFolder += "/" + found->hostName;
  }
  return LookupStatus::kFound;
}

// kMissing is a usable answer: the folder exists, and `lookup` then holds the host folder, the DOS
// name and the path a new file would get, from which callers create it. After kBadName or kNoPath
// the lookup is incomplete.
DosFileSystem::LookupStatus DosFileSystem::Resolve(const std::string& dosName, Lookup& lookup) const {
  lookup = Lookup();
  DosPath path;
  DosPathStatus split = SplitDosPath(dosName, path);
  if (split == DosPathStatus::kNoSuchDrive) return LookupStatus::kNoPath;
  if (split != DosPathStatus::kOk) return LookupStatus::kBadName;
  if (!NormalizeDosName(path.last, lookup.dosName)) return LookupStatus::kBadName;
  std::string& hostFolder = lookup.hostFolder;
  if (FindFolder(path.folders, hostFolder) != LookupStatus::kFound) return LookupStatus::kNoPath;
  std::shared_ptr<const HostFolderListing> listing;
  std::vector<HostEntry> virtualEntries;
  if (ListFolder(hostFolder, path.folders.empty(), listing, virtualEntries) != 0) return LookupStatus::kNoPath;
  if (const HostEntry* entry = listing->Find(lookup.dosName)) {
    // Kind, size and protection as they are now, not as the folder was listed.
    lookup.entry = *entry;
    if (DescribeHostEntry(host_, hostFolder, entry->hostName, lookup.entry)) {
      lookup.hostPath = hostFolder + "/" + entry->hostName;
      return LookupStatus::kFound;
    }
    // The listing still names the entry but the host no longer describes it, so it counts as
    // missing and must not leave its old attributes behind.
    lookup.entry = HostEntry();
  } else {
    for (const HostEntry& entry : virtualEntries) {
      if (entry.dosName != lookup.dosName) continue;
      lookup.entry = entry;
      lookup.hostPath = hostFolder + "/" + entry.hostName;
      return LookupStatus::kFound;
    }
  }
  lookup.hostPath = hostFolder + "/" + lookup.dosName;
  return LookupStatus::kMissing;
}

// Takes a snapshot of the matches, so files made or deleted later do not change what FindNext
// gives. The search is reset first, which leaves it without matches on each failure.
int DosFileSystem::FindFirst(const std::string& pattern, std::uint8_t attributeMask, DosFind& search) const {
  search = DosFind();
  DosPath path;
  if (SplitDosPath(pattern, path) != DosPathStatus::kOk) return dos_error::kPathNotFound;
  FcbName wanted;
  if (!MakeFcbPattern(path.last, wanted)) return dos_error::kPathNotFound;
  std::string hostFolder;
  if (FindFolder(path.folders, hostFolder) != LookupStatus::kFound) return dos_error::kPathNotFound;
  std::shared_ptr<const HostFolderListing> listing;
  std::vector<HostEntry> virtualEntries;
  if (ListFolder(hostFolder, path.folders.empty(), listing, virtualEntries) != 0) return dos_error::kPathNotFound;
  // The host's entries in the order of their names, the virtual ones merged in.
  auto nextVirtual = virtualEntries.begin();
  auto take = [&](const HostEntry& entry) {
    if (AttributesAllowed(entry.attributes, attributeMask)) search.matches.push_back(DirEntryOf(entry));
  };
  for (const HostEntry* listed : listing->Candidates(wanted)) {
    if (!FcbMatches(wanted, FcbNameOf(listed->dosName))) continue;
    // Virtual names that sort before this host entry go first: host files A and D with virtual
    // files B and E come out as A, B, D, E, the E from the loop below.
    for (; nextVirtual != virtualEntries.end() && nextVirtual->hostName < listed->hostName; ++nextVirtual) {
      if (FcbMatches(wanted, FcbNameOf(nextVirtual->dosName))) take(*nextVirtual);
    }
    // Size and attributes as they are now, not as the folder was listed.
    HostEntry entry = *listed;
    // An entry the host can no longer describe is left out of the search.
    if (DescribeHostEntry(host_, hostFolder, listed->hostName, entry)) take(entry);
  }
  for (; nextVirtual != virtualEntries.end(); ++nextVirtual) {
    if (FcbMatches(wanted, FcbNameOf(nextVirtual->dosName))) take(*nextVirtual);
  }
  if (search.matches.empty()) return dos_error::kFileNotFound;
  search.current = search.matches[0];
  search.nextMatch = 1;
  return 0;
}

int DosFileSystem::FindNext(DosFind& search) const {
  // Also the answer after a failed FindFirst, since that leaves no matches.
  if (search.nextMatch >= search.matches.size()) return dos_error::kNoMoreFiles;
  search.current = search.matches[search.nextMatch++];
  return 0;
}

// --- handles ---

DosFileSystem::HandleState* DosFileSystem::HandleAt(int handle) {
  int index = handle - kFirstHandle;
  if (index < 0 || index >= kHandleCount) return nullptr;
  return handles_[std::size_t(index)].get();
}

// Gives the lowest free slot, so the number of a closed handle is used again by a later opening.
// With all slots taken `handle` is not set; the callers have already made it -1.
int DosFileSystem::OpenHostHandle(HostFile file, bool canRead, bool canWrite, int& handle) {
  for (int index = 0; index < kHandleCount; ++index) {
    auto& slot = handles_[std::size_t(index)];
    if (slot) continue;
    slot = std::make_unique<HandleState>();
    slot->file = std::move(file);
    slot->canRead = canRead;
    slot->canWrite = canWrite;
    handle = kFirstHandle + index;
    return 0;
  }
  return dos_error::kTooManyOpenFiles;
}

int DosFileSystem::CreateHostFile(const Lookup& lookup, HostAccess access, HostFile& file) const {
  // A built-in program's entry has its DOS name as its host name.
  return CreateNewHostFile(host_, lookup.hostFolder, lookup.dosName, access, hostRoot_, file);
}

// A built-in program's name counts as free, because a real file may be made over it. For a missing
// name the host folder itself is asked, since it can hold names that the DOS view does not show.
bool DosFileSystem::NameTaken(const std::string& dosName) const {
  Lookup lookup;
  switch (Resolve(dosName, lookup)) {
    case LookupStatus::kFound: return !lookup.entry.isVirtual;
    case LookupStatus::kMissing: return HostFolderHolds(host_, lookup.hostFolder, lookup.dosName);
    default: return false;
  }
}

int DosFileSystem::OpenHandle(const std::string& name, int mode, int& handle) {
  handle = -1;
  int access = mode & 0x07;  // the sharing bits above are not kept: one program runs
  // Mode 0x42 gives access 2, reading and writing, with its upper bits dropped; mode 0x03 gives 3
  // and is refused. The check also keeps `access` within the three entries of kAccess below.
  if (mode < 0 || mode > 0xFF || access > 2) return dos_error::kInvalidAccessCode;
  Lookup lookup;
  switch (Resolve(name, lookup)) {
    case LookupStatus::kFound:
      break;
    case LookupStatus::kMissing:
      return dos_error::kFileNotFound;
    default:
      return dos_error::kPathNotFound;
  }
  if (lookup.entry.isDirectory || lookup.entry.isVirtual) return dos_error::kAccessDenied;
  if (access != 0 && (lookup.entry.attributes & dos_attribute::kReadOnly)) return dos_error::kAccessDenied;
  static constexpr HostAccess kAccess[] = {HostAccess::kRead, HostAccess::kWrite, HostAccess::kReadWrite};
  HostFile file;
  if (int error = OpenHostFile(host_, lookup.hostPath, kAccess[access], false, file)) return DosErrorOf(error);
  // Access 0 reads, 1 writes and 2 does both, so reading is allowed unless it is 1 and writing
  // unless it is 0.
  return OpenHostHandle(std::move(file), access != 1, access != 0, handle);
}

// An existing real file is emptied and opened for reading and writing; a missing name or a
// built-in program's name gets a new host file.
int DosFileSystem::CreateHandle(const std::string& name, int& handle) {
  handle = -1;
  Lookup lookup;
  LookupStatus status = Resolve(name, lookup);
  if (status == LookupStatus::kBadName || status == LookupStatus::kNoPath) return dos_error::kPathNotFound;
  if (status == LookupStatus::kFound) {
    if (lookup.entry.isDirectory) return dos_error::kAccessDenied;
    // The read-only bit of a built-in program does not count, as a real file may take its name.
    if (!lookup.entry.isVirtual && (lookup.entry.attributes & dos_attribute::kReadOnly)) {
      return dos_error::kAccessDenied;
    }
  }
  if (status == LookupStatus::kMissing && !CanCreateOnHost(lookup.dosName)) return dos_error::kPathNotFound;
  HostFile file;
  bool creates = status == LookupStatus::kMissing || lookup.entry.isVirtual;
  int error = creates ? CreateHostFile(lookup, HostAccess::kReadWrite, file)
                      : OpenHostFile(host_, lookup.hostPath, HostAccess::kReadWrite, true, file);
  if (error != 0) return DosErrorOf(error);
  return OpenHostHandle(std::move(file), true, true, handle);
}

// Reading at the end of the file is a success with `done` 0, which ReadHandleToEnd takes as its
// signal to stop.
int DosFileSystem::ReadHandle(int handle, void* buffer, int count, int& done) {
  done = 0;
  HandleState* state = HandleAt(handle);
  if (state == nullptr) return dos_error::kInvalidHandle;
  if (!state->canRead) return dos_error::kAccessDenied;
  if (count < 0) return dos_error::kInvalidFunction;
  if (count == 0) return 0;
  HostIoResult read = state->file.ReadAt(state->position, buffer, std::size_t(count));
  state->position += std::int64_t(read.bytes);
  done = int(read.bytes);
  // When some bytes came before the error they are delivered as a success, and the position stands
  // after them.
  if (read.error != 0 && read.bytes == 0) return dos_error::kReadFault;
  return 0;
}

// Reads from the handle's present position and leaves it at the end. Pieces passed to `take`
// before a read fault are not taken back. They lie in bulkBuffer_, shared with
// ReadChannelInPieces, so `take` must not start another bulk read on this object.
int DosFileSystem::ReadHandleToEnd(int handle, const std::function<void(const char*, std::size_t)>& take) {
  bulkBuffer_.resize(std::size_t(kBulkReadBytes));
  for (;;) {
    int done = 0;
    const int result = ReadHandle(handle, bulkBuffer_.data(), kBulkReadBytes, done);
    if (result != 0) return result;
    if (done == 0) return 0;
    take(bulkBuffer_.data(), std::size_t(done));
  }
}

int DosFileSystem::WriteHandle(int handle, const void* data, int count, int& done) {
  done = 0;
  HandleState* state = HandleAt(handle);
  if (state == nullptr) return dos_error::kInvalidHandle;
  if (!state->canWrite) return dos_error::kAccessDenied;
  if (count < 0) return dos_error::kInvalidFunction;
  // In DOS a write of no bytes sets the end of the file at the present position.
  if (count == 0) return state->file.Truncate(state->position) == 0 ? 0 : dos_error::kWriteFault;
  HostIoResult written = state->file.WriteAt(state->position, data, std::size_t(count));
  state->position += std::int64_t(written.bytes);
  done = int(written.bytes);
  // A full disk is no error to a DOS program but a short count: if 200 of 512 bytes fit, the
  // result is 0 and `done` is 200, so callers must compare `done` with what they asked for.
  bool diskFull = written.error == ENOSPC || written.error == EDQUOT || written.error == EFBIG;
  if (written.error != 0 && !diskFull && written.bytes == 0) return dos_error::kWriteFault;
  return 0;
}

// Origin 0 counts from the start, 1 from the present position and 2 from the end. In a file of 100
// bytes, offset -10 from the end gives 90; from position 5 it would give -5, which is refused and
// leaves the position as it was. A target past the end is accepted.
int DosFileSystem::SeekHandle(int handle, std::int64_t offset, int origin, std::int64_t& newPosition) {
  newPosition = 0;
  HandleState* state = HandleAt(handle);
  if (state == nullptr) return dos_error::kInvalidHandle;
  std::int64_t base = 0;
  if (origin == 1) {
    base = state->position;
  } else if (origin == 2) {
    base = state->file.Length();
    if (base < 0) return dos_error::kReadFault;
  } else if (origin != 0) {
    return dos_error::kInvalidFunction;
  }
  std::int64_t target = base + offset;
  if (target < 0) return dos_error::kInvalidFunction;
  state->position = target;
  newPosition = target;
  return 0;
}

int DosFileSystem::CloseHandle(int handle) {
  int index = handle - kFirstHandle;
  if (index < 0 || index >= kHandleCount || !handles_[std::size_t(index)]) return dos_error::kInvalidHandle;
  int error = handles_[std::size_t(index)]->file.Close();
  // The slot is freed even if the host's close failed, so the handle is invalid from here on.
  handles_[std::size_t(index)].reset();
  return error == 0 ? 0 : dos_error::kWriteFault;
}

void DosFileSystem::CloseAllHandles() {
  // Unlike CloseHandle, this drops the handles without reporting a failed close.
  for (auto& slot : handles_) slot.reset();
}

// For a missing file this is the path it would get, and nothing is created. The result is empty
// where no host file can be named: a built-in program, a bad name or folder, or a name that cannot
// be created.
std::string DosFileSystem::HostPathOf(const std::string& dosName) const {
  Lookup lookup;
  LookupStatus status = Resolve(dosName, lookup);
  if (status == LookupStatus::kFound) return lookup.entry.isVirtual ? std::string() : lookup.hostPath;
  if (status == LookupStatus::kMissing && CanCreateOnHost(lookup.dosName)) return lookup.hostPath;
  return std::string();
}

}  // namespace pc
