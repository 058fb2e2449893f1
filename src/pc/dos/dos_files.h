#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc/dos/dos_codes.h"
#include "pc/dos/dos_host_io.h"
#include "pc/dos/host_folder_listings.h"

namespace pc {

class DosChannel;

// One entry found by a directory search.
struct DosDirEntry {
  std::string name;  // 8.3 in capitals ("NAME.EXT"), at most 12 characters
  std::uint8_t attributes = 0;
  std::uint32_t size = 0;  // bytes
};

// A directory search in progress: every match is taken when the search starts,
// so that a run over the entries repeats even while files are written.
struct DosFind {
  DosDirEntry current;
  std::vector<DosDirEntry> matches;  // in the order the search returns them
  std::size_t nextMatch = 0;
};

// How a numbered file channel of the program's language is opened.
enum class ChannelMode { Input, Output, Append, Binary };

// Drive C: as the program sees it: a host folder mounted as the current
// directory, with DOS names, directory search, handles and numbered channels.
// Every host failure comes back as an error number; nothing here throws or aborts.
class DosFileSystem {
 public:
  static constexpr int kFirstChannel = 1;
  static constexpr int kLastChannel = 15;
  static constexpr int kFirstHandle = 5;  // 0 to 4 are the standard devices
  static constexpr int kHandleCount = 15;
  static constexpr int kDefaultChannelBuffer = 512;  // bytes
  static constexpr int kMaxChannelBuffer = 32767;    // bytes

  // Mounts the host folder hostRoot, reached through `host`, which must
  // outlive the file system.
  DosFileSystem(HostFileSystem& host, std::string hostRoot);
  ~DosFileSystem();
  DosFileSystem(const DosFileSystem&) = delete;
  DosFileSystem& operator=(const DosFileSystem&) = delete;

  const std::string& hostRoot() const { return hostRoot_; }
  HostFileSystem& host() const { return host_; }

  // An entry of the top folder that exists only for directory searches (a
  // built-in program); it is always read-only. A host file of that name wins.
  void AddVirtualFile(const std::string& name, std::uint8_t attributes);

  // Directory search: 0 and search.current filled, or 2 (nothing matches), 3
  // (no such folder, or a pattern DOS refuses), 18 (no more entries). Normal
  // files are always found; hidden, system and folders only with their bit in
  // attributeMask; volume labels never.
  int FindFirst(const std::string& pattern, std::uint8_t attributeMask, DosFind& search) const;
  int FindNext(DosFind& search) const;

  // The system's own handles. mode: 0 read, 1 write, 2 both. Results are 0 or
  // DOS error numbers (dos_error). Transfers of fewer bytes than asked are not
  // errors: `done` tells (0 at the end of the file; a short write means the
  // disk is full). A write of 0 bytes sets the file's length to the position.
  int OpenHandle(const std::string& name, int mode, int& handle);
  int CreateHandle(const std::string& name, int& handle);  // creates or truncates, opened for both
  int ReadHandle(int handle, void* buffer, int count, int& done);
  // Reads from the handle's position to the end of its file and hands the
  // bytes to `take` in pieces of kBulkReadBytes (the last one shorter), one
  // host read each, the handle's position following: for a scan through a
  // whole file, which through a program's small buffer would cost a call to
  // the host every few kilobytes. The result is ReadHandle's for the read
  // that stopped it; the pieces before a fault have been handed on. Neither
  // bulk read may be started from within another's `take`: they share a buffer.
  static constexpr int kBulkReadBytes = 256 * 1024;
  int ReadHandleToEnd(int handle, const std::function<void(const char*, std::size_t)>& take);
  int WriteHandle(int handle, const void* data, int count, int& done);
  // origin 0 start, 1 current position, 2 end of file.
  int SeekHandle(int handle, std::int64_t offset, int origin, std::int64_t& newPosition);
  int CloseHandle(int handle);
  void CloseAllHandles();

  // Numbered channels 1 to 15 of the program's language. Results are 0 or
  // the language's error numbers (channel_error). Everything written reaches
  // the host system before the call returns.
  int OpenChannel(int channel, const std::string& name, ChannelMode mode, int bufferBytes);
  // An output channel on a new file under a name that nothing has yet: a
  // file, a folder, a link (dangling or not) or a device of that name is left
  // alone (kPathFileAccessError). The file is made exclusively and never
  // through a link, so nothing that takes the name meanwhile is written.
  int OpenNewChannel(int channel, const std::string& name, int bufferBytes);
  int CloseChannel(int channel);
  void CloseAllChannels();
  bool IsOpen(int channel) const;
  // True past the last byte of an input or binary channel (a Ctrl-Z that ends
  // an input file counts as its end), always for output, and for a channel
  // that is not open, so that no read loop can run on without end.
  bool AtEnd(int channel);
  // The next line without its ending (CR, CR LF or a lone LF); 62 at the end.
  int ReadLine(int channel, std::string& line);
  // count bytes from the position; 62 (with the bytes there were) when the
  // file ends first.
  int ReadBytes(int channel, int count, std::string& bytes);
  // count bytes from the position, handed to `take` in pieces of up to
  // kBulkReadBytes, one host read each into the file system's own bulk
  // buffer, until `take` returns false; the position follows. For a scan
  // through a large file, which the program's small buffer would cut into
  // a host call every few hundred bytes. 0 (also when `take` stopped it),
  // or ReadBytes' errors: on 62 the bytes there were have been handed on.
  int ReadChannelInPieces(int channel, std::int64_t count, const std::function<bool(const char*, std::size_t)>& take);
  int WriteText(int channel, const std::string& text);
  int WriteLine(int channel, const std::string& text);  // text and CR LF
  // Moves to a byte position counted from 1; past the end is allowed.
  int SeekChannel(int channel, std::int64_t position1Based);
  // 1-based position of the next byte; 0 for a channel that is not open.
  std::int64_t ChannelPosition(int channel) const;
  // Bytes in the file; 0 for a channel that is not open.
  std::int64_t ChannelLength(int channel) const;

  // The host path a DOS name stands for (the path a new file would get when
  // none exists); empty when the name is refused, its folder is missing, or
  // it names a built-in program.
  std::string HostPathOf(const std::string& dosName) const;

  // Whether anything at all goes by that name in its folder: a file or a
  // folder DOS sees, or something it does not show (a dangling link, a
  // device). A new file can be made under a name only when this is false.
  bool NameTaken(const std::string& dosName) const;

  // How many times a host folder was read since the start.
  std::uint64_t foldersRead() const { return listings_.foldersRead(); }

 private:
  enum class LookupStatus { kFound, kMissing, kBadName, kNoPath };
  struct Lookup {
    std::string hostPath;   // the entry, or where a new file of that name goes
    std::string hostFolder;  // the folder it is in
    std::string dosName;    // the final component in DOS form
    HostEntry entry;        // valid when found
    bool isVirtual = false;
  };
  struct HandleState {
    HostFile file;
    bool canRead = false;
    bool canWrite = false;
    std::int64_t position = 0;  // bytes from the start
  };

  // One folder's listing and, in the top folder, the virtual files no host
  // file shadows (in the order of their names); 0 or errno.
  int ListFolder(const std::string& hostFolder, bool isTop, std::shared_ptr<const HostFolderListing>& listing,
                 std::vector<HostEntry>& virtualEntries) const;
  // Walks the folders of a path; kNoPath when one is missing or refused.
  LookupStatus FindFolder(const std::vector<std::string>& folders, std::string& hostFolder) const;
  LookupStatus Resolve(const std::string& dosName, Lookup& lookup) const;
  int OpenHostHandle(HostFile file, bool canRead, bool canWrite, int& handle);
  // A new file for a name that has none (see HostFileSystem::CreateNew); 0 or errno.
  int CreateHostFile(const Lookup& lookup, HostAccess access, HostFile& file) const;
  // OpenChannel, or with newFileOnly OpenNewChannel.
  int OpenChannelOn(int channel, const std::string& name, ChannelMode mode, int bufferBytes, bool newFileOnly);
  HandleState* HandleAt(int handle);
  DosChannel* ChannelAt(int channel) const;
  bool OpenElsewhere(const std::string& hostPath, bool writing) const;

  HostFileSystem& host_;
  std::string hostRoot_;
  std::vector<DosDirEntry> virtualFiles_;
  mutable HostFolderListings listings_;
  std::array<std::unique_ptr<HandleState>, kHandleCount> handles_;
  std::array<std::unique_ptr<DosChannel>, kLastChannel + 1> channels_;
  std::vector<char> bulkBuffer_;  // the bulk reads', kept for the next scan
};

}  // namespace pc
