#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/time_units.h"

namespace pc {

// The passage of emulated time, supplied by the host: real (paced to the host
// clock) or virtual (moved only when the program waits, so runs repeat exactly).
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Cycles Now() = 0;
  virtual bool IsVirtual() const = 0;
  // Virtual clocks jump to `when`; real clocks ignore it (the frontend sleeps instead).
  virtual void AdvanceTo(Cycles when) = 0;
  // The local time of day at emulated time 0, in seconds since midnight: the
  // BIOS tick counter, and with it the time of day the program reads, counts
  // on from here.
  virtual double TimeOfDayAtStart() const = 0;
  // A coarse reading of the same time that costs next to nothing (it reads
  // no clock source, only what the system's timer tick last stored): it
  // moves every few milliseconds, and two equal readings mean that less than
  // that passed between them. -1 for a clock that has none.
  virtual std::int64_t CoarseStamp() { return -1; }
};

// The time of day that a virtual clock starts at unless told otherwise,
// 12:00:00, so that scripted runs repeat.
inline constexpr double kVirtualTimeOfDayAtStart = 12 * 3600;

// What the host shows and hears, and the input it collects.
class Frontend {
 public:
  virtual ~Frontend() = default;
  // A new 640x200 frame, one byte a pixel (0 dark, 1 lit).
  virtual void Present(const std::vector<std::uint8_t>& pixels) = 0;
  // Whether anything looks at the frames: a frontend without a screen says
  // no, and the machine then neither renders nor presents them (a screenshot
  // renders the screen memory itself when it is due).
  virtual bool WantsFrames() const { return true; }
  // The speaker: a square wave of `hertz` while `on`.
  virtual void Speaker(bool on, double hertz) = 0;
  // Hands over keys typed since the last call (BIOS key words: scan code high,
  // character low) and whether the user asked to close the program.
  virtual void PollInput(std::vector<std::uint16_t>& keys, bool& closeRequested) = 0;
  // Sleeps until input arrives, Wake() is called, or `milliseconds` pass.
  virtual void WaitForInput(int milliseconds) = 0;
  // May be called from any thread, to end a WaitForInput early.
  virtual void Wake() = 0;
};

// Something outside the program that changes the machine at times of its own:
// a key script, a serial back end. The machine asks it when it next has work.
class EventSource {
 public:
  virtual ~EventSource() = default;
  // Earliest time at which Pump would change something, or UINT64_MAX for "unknown".
  virtual Cycles NextDue(Cycles now) = 0;
  // Earliest time at which a waiting program must look again. What changes
  // before it may wait until the program next looks (every call into the
  // machine pumps what is due); by default every change wakes it.
  virtual Cycles NextWake(Cycles now) { return NextDue(now); }
  // Whether a program that pauses for whole clock ticks, looking at nothing
  // but the tick counter meanwhile, must still be woken at NextWake. A device
  // that keeps its data until it is served (a UART whose bytes keep their
  // places on the line) need not: the pause ends with all of it delivered.
  virtual bool WakesTickPauses() const { return true; }
  virtual void Pump(Cycles now) = 0;
};

// What a file transfer did: the bytes moved and, when it stopped early, why.
struct HostIoResult {
  std::size_t bytes = 0;
  int error = 0;  // errno, 0 when the whole request was done (or the end of the file was met)
};

// One regular file of the host, open. Transfers name their position, so a
// file has no seek state of its own to keep in step. Failures are errno
// values; nothing throws.
class HostOpenFile {
 public:
  virtual ~HostOpenFile() = default;
  virtual HostIoResult ReadAt(std::int64_t position, void* buffer, std::size_t count) = 0;
  virtual HostIoResult WriteAt(std::int64_t position, const void* data, std::size_t count) = 0;
  // The length in bytes, or -1 when it cannot be read.
  virtual std::int64_t Length() = 0;
  // 0 or errno.
  virtual int Truncate(std::int64_t length) = 0;
  // Device and inode: the same file opened twice has the same identity.
  virtual bool Identity(std::uint64_t& device, std::uint64_t& inode) = 0;
  // 0 or errno; the file is closed afterwards either way.
  virtual int Close() = 0;
};

// How a host file is opened.
enum class HostAccess { kRead, kWrite, kReadWrite };

// One entry of a host folder as the host tells it.
struct HostFolderEntry {
  std::string name;
  bool isDirectory = false;
  bool writeProtected = false;  // the owner may not write it
  std::int64_t size = 0;        // bytes
};

// What tells that a folder has not changed since it was last read: its
// identity and its modification and change times (nanoseconds, by the clock
// of WallClock); coarse when the file system keeps whole seconds only.
struct HostFolderStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t modified = 0;
  std::int64_t changed = 0;
  bool coarse = false;
};

// The host's folders and files, as drive C: of the PC uses them. Paths are
// the host's, their parts joined by "/". Every failure is an errno value.
class HostFileSystem {
 public:
  virtual ~HostFileSystem() = default;
  // Opens an existing regular file (truncated with `truncate`). Folders give
  // EISDIR; devices, pipes and sockets are refused, so that nothing can block.
  virtual int Open(const std::string& path, HostAccess access, bool truncate,
                   std::unique_ptr<HostOpenFile>& file) = 0;
  // Makes a new regular file `name` in `folder`. Only what does not exist in
  // any form is made: a name taken by anything, a dangling link included,
  // gives EEXIST, and no link is followed to make it. The folder, links
  // followed, must lie within insideFolder (EACCES otherwise), so that links
  // the user placed are read but never lead a new file outside.
  virtual int CreateNew(const std::string& folder, const std::string& name, HostAccess access,
                        const std::string& insideFolder, std::unique_ptr<HostOpenFile>& file) = 0;
  // The regular files and folders of a folder in the host's order; other kinds
  // of entries and broken links are left out. Size and protection may be left
  // unread (false and 0) where telling them would cost a look at each entry.
  virtual int ReadFolder(const std::string& folder, std::vector<HostFolderEntry>& entries) = 0;
  // One entry, links followed, as it is now; false when it is no regular file
  // or folder (any more).
  virtual bool Describe(const std::string& folder, const std::string& name, HostFolderEntry& entry) = 0;
  // The names of every entry of a folder, whatever it is (a dangling link, a
  // device ...), but "." and ".."; those read before a failure are kept.
  virtual int ReadAllNames(const std::string& folder, std::vector<std::string>& names) = 0;
  virtual int Stamp(const std::string& folder, HostFolderStamp& stamp) = 0;
  // Now, in nanoseconds, by the clock that folder stamps are taken by.
  virtual std::int64_t WallClock() = 0;
  // Identity of a path without opening it; false when it cannot be read.
  virtual bool Identity(const std::string& path, std::uint64_t& device, std::uint64_t& inode) = 0;
  // Renames `from` to `to`, replacing what `to` names.
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // Removes the file (or link) `path` names, never a folder.
  virtual int Remove(const std::string& path) = 0;
};

}  // namespace pc
