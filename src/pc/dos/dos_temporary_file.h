#pragma once
#include <cstdint>
#include <string>

#include "pc/dos/dos_files.h"

namespace pc {

// A file the program writes under a temporary name in drive C: and then
// renames over its final name, so that the final file appears complete or
// not at all. The temporary file goes again whenever it is not put in place
// (a failed write, a rename refused because the final name is a folder), so
// that no later run finds its name taken; only the file made here is
// removed, never one that took its name meanwhile.
class DosTemporaryFile {
 public:
  DosTemporaryFile(DosFileSystem& dos, std::string name) : dos_(dos), name_(std::move(name)) {}
  ~DosTemporaryFile();
  DosTemporaryFile(const DosTemporaryFile&) = delete;
  DosTemporaryFile& operator=(const DosTemporaryFile&) = delete;

  // Opens `channel` for output on a new file of the name (see
  // DosFileSystem::OpenNewChannel); 0 or its error. The caller writes and
  // closes the channel.
  int Open(int channel, int bufferBytes);
  // Renames the closed file over `finalName` (ReplaceDosFile); 0, or its
  // error with the temporary file removed.
  int PutInPlace(const std::string& finalName);

 private:
  void RemoveMade();

  DosFileSystem& dos_;
  std::string name_;
  bool made_ = false;
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
};

}  // namespace pc
