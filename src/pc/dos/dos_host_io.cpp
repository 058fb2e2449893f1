/*
 * Adapts the host's file and folder calls to what the DOS layer works with: an owning wrapper for
 * one open file, folder entries with attribute bits and 32-bit sizes, and a few broad kinds of
 * failure. The open functions move a host file into the wrapper, whose calls then pass straight
 * through to it. Whole-folder reads and single-entry lookups share one conversion of entries.
 */
#include "pc/dos/dos_host_io.h"

#include <cerrno>
#include <limits>

#include "pc/dos/dos_codes.h"
#include "pc/dos/dos_names.h"

namespace pc {

namespace {

// Pins a length that does not fit to the nearest end of the range. A plain cast would wrap,
// showing a 5 GiB file as 1 GiB.
std::uint32_t DirectorySize(std::int64_t bytes) {
  if (bytes < 0) return 0;
  if (bytes > std::int64_t(std::numeric_limits<std::uint32_t>::max())) return std::numeric_limits<std::uint32_t>::max();
  return std::uint32_t(bytes);
}

// The attribute bits an entry has by its kind and name alone: a folder or a
// file (archive), hidden when its name begins with a dot, as on the host.
std::uint8_t BaseAttributes(const std::string& name, bool isDirectory) {
  std::uint8_t attributes = isDirectory ? dos_attribute::kDirectory : dos_attribute::kArchive;
  if (!name.empty() && name[0] == '.') attributes |= dos_attribute::kHidden;
  return attributes;
}

// A folder keeps size 0 and never gets the read-only bit; dosName stays empty for the caller to
// fill.
HostEntry EntryOf(HostFolderEntry described) {
  HostEntry entry;
  entry.hostName = std::move(described.name);
  entry.isDirectory = described.isDirectory;
  // Reads the name from entry, since described.name has just been moved from.
  entry.attributes = BaseAttributes(entry.hostName, entry.isDirectory);
  // A missing owner write bit protects a file: the bit, not whether this user
  // may write it, so that it holds for every user, root included.
  if (!entry.isDirectory) {
    if (described.writeProtected) entry.attributes |= dos_attribute::kReadOnly;
    entry.size = DirectorySize(described.size);
  }
  return entry;
}

}  // namespace

// The close result is lost here, so a caller that needs it must call Close first.
HostFile::~HostFile() { Close(); }

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this != &other) {
    // Without the self-assignment check this would close the very file being kept.
    Close();
    open_ = std::move(other.open_);
  }
  return *this;
}

int HostFile::Close() {
  if (!open_) return 0;
  int result = open_->Close();
  // Released even when the host reports an error, so the error is returned once and a second Close
  // gives 0.
  open_.reset();
  return result;
}

HostIoResult HostFile::ReadAt(std::int64_t position, void* buffer, std::size_t count) const {
  if (!open_) return HostIoResult{0, EBADF};
  return open_->ReadAt(position, buffer, count);
}

HostIoResult HostFile::WriteAt(std::int64_t position, const void* data, std::size_t count) const {
  if (!open_) return HostIoResult{0, EBADF};
  return open_->WriteAt(position, data, count);
}

std::int64_t HostFile::Length() const { return open_ ? open_->Length() : -1; }

int HostFile::Truncate(std::int64_t length) const { return open_ ? open_->Truncate(length) : EBADF; }

bool HostFile::Identity(std::uint64_t& device, std::uint64_t& inode) const {
  return open_ && open_->Identity(device, inode);
}

int OpenHostFile(HostFileSystem& host, const std::string& path, HostAccess access, bool truncate, HostFile& file) {
  // Closed before the attempt, so after a failed open the wrapper is empty instead of still
  // holding the previous file.
  file.Close();
  std::unique_ptr<HostOpenFile> open;
  if (int error = host.Open(path, access, truncate, open)) return error;
  file = HostFile(std::move(open));
  return 0;
}

int CreateNewHostFile(HostFileSystem& host, const std::string& folder, const std::string& name, HostAccess access,
                      const std::string& insideFolder, HostFile& file) {
  file.Close();
  std::unique_ptr<HostOpenFile> open;
  if (int error = host.CreateNew(folder, name, access, insideFolder, open)) return error;
  file = HostFile(std::move(open));
  return 0;
}

bool DescribeHostEntry(HostFileSystem& host, const std::string& hostFolder, const std::string& name,
                       HostEntry& entry) {
  HostFolderEntry described;
  if (!host.Describe(hostFolder, name, described)) return false;
  described.name = name;
  HostEntry fresh = EntryOf(std::move(described));
  // Copied field by field because a whole assignment would wipe the caller's dosName and
  // isVirtual. When the lookup fails, entry is left untouched.
  entry.hostName = std::move(fresh.hostName);
  entry.isDirectory = fresh.isDirectory;
  entry.attributes = fresh.attributes;
  entry.size = fresh.size;
  return true;
}

int ReadHostFolder(HostFileSystem& host, const std::string& hostFolder, std::vector<HostEntry>& entries) {
  // Cleared first, so a failed read leaves an empty list and not the previous folder's entries.
  entries.clear();
  std::vector<HostFolderEntry> listed;
  if (int error = host.ReadFolder(hostFolder, listed)) return error;
  entries.reserve(listed.size());
  for (HostFolderEntry& item : listed) entries.push_back(EntryOf(std::move(item)));
  return 0;
}

// Only the host's names are folded, so dosName must already be in the form DosUpper gives. If no
// names could be read the answer is false.
bool HostFolderHolds(HostFileSystem& host, const std::string& hostFolder, const std::string& dosName) {
  std::vector<std::string> names;
  // A folder that fails part way still tells the names read before.
  host.ReadAllNames(hostFolder, names);
  for (const std::string& name : names) {
    if (DosUpper(name) == dosName) return true;
  }
  return false;
}

HostFailure ClassifyHostError(int errnoValue) {
  switch (errnoValue) {
    case ENOENT:
      return HostFailure::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return HostFailure::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return HostFailure::kTooManyFiles;
    case EACCES:
    case EPERM:
    case EEXIST:  // a new file's name taken by something that is not a file
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case ENXIO:
      return HostFailure::kAccessDenied;
    case ENOSPC:
    // An exhausted quota stops writes just as a full disk does, so both are reported alike.
    case EDQUOT:
      return HostFailure::kDiskFull;
    // Any unlisted value lands here, even 0, so call this only after a failure.
    default:
      return HostFailure::kDeviceError;
  }
}

}  // namespace pc
