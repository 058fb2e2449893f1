#include "pc/dos/dos_temporary_file.h"

#include "pc/dos/dos_rename.h"

namespace pc {

DosTemporaryFile::~DosTemporaryFile() { RemoveMade(); }

int DosTemporaryFile::Open(int channel, int bufferBytes) {
  const int error = dos_.OpenNewChannel(channel, name_, bufferBytes);
  if (error != 0) return error;
  // What was made is known by its identity: a file put under the name later
  // by someone else is never taken for it.
  made_ = dos_.host().Identity(dos_.HostPathOf(name_), device_, inode_);
  return 0;
}

int DosTemporaryFile::PutInPlace(const std::string& finalName) {
  const int error = ReplaceDosFile(dos_, name_, finalName);
  if (error == 0) made_ = false;
  else RemoveMade();
  return error;
}

void DosTemporaryFile::RemoveMade() {
  if (!made_) return;
  made_ = false;
  const std::string path = dos_.HostPathOf(name_);
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  if (!path.empty() && dos_.host().Identity(path, device, inode) && device == device_ && inode == inode_) {
    dos_.host().Remove(path);
  }
}

}  // namespace pc
