#pragma once
#include <cstdio>
#include <string>

namespace host {

// An output file of ours (screenshot, screen text, trace, converted data) is
// written under a temporary name in the folder it belongs in and renamed into
// place only when every byte reached the disk. A failed or killed write thus
// leaves whatever stood under the final name before, or nothing, and never a
// truncated file; nothing we did not create is ever removed.
//
// Two kinds of target are not replaced: a link is followed, so the file it
// names is replaced and the link stays (a link to nothing is refused, since
// renaming over it would remove it); a device, pipe or socket (/dev/null,
// /dev/stdout, /dev/full) is written directly, since renaming over it would
// replace the node itself. A failed write to one is reported all the same.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // an uncommitted file's temporary copy is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file beside path (or opens the device path names).
  // False, with error() telling why, when the folder cannot take it.
  bool Open(const std::string& path);
  // The stream to write to; null before a successful Open.
  std::FILE* stream() const { return stream_; }
  // Writes bytes to the stream; false when not all of them were written.
  // The reason is kept for Commit's message: a later flush cannot tell it.
  bool Write(const void* data, std::size_t size);
  // Flushes, closes and renames the file into place. False, with error()
  // telling why, when any write failed (a full disk) or the rename did; the
  // temporary copy is then removed and the final name left as it was.
  bool Commit();
  // Whether the file open is a device, pipe or socket, written directly:
  // only those are open with no temporary copy beside them.
  bool writesDirectly() const { return stream_ != nullptr && temporaryPath_.empty(); }
  // What went wrong, as one line for the user: "PATH: reason".
  const std::string& error() const { return error_; }

 private:
  friend bool CommitTogether(OutputFile& first, OutputFile& second);

  void Fail(const std::string& what, int errorNumber);
  void Discard();
  // Lets go of the lock that tells the temporary copy is being written.
  void ReleaseLock();
  // Commit's two halves: every byte on the disk and the file closed; then
  // the rename.
  bool Finish();
  bool PutInPlace();

  std::string path_;           // as the caller named it, for messages
  std::string targetPath_;     // where the file goes: path_ with its links followed
  std::string temporaryPath_;  // empty when writing a device directly
  std::FILE* stream_ = nullptr;
  int writeError_ = 0;  // errno of the first write that failed
  int lock_ = -1;       // holds the temporary copy's lock until it is renamed or removed
  std::string error_;
};

// Commits two output files that belong together (a map and its calibration)
// so that both take their places or neither does: both are written out
// first, and when the second cannot take its place, what stood under the
// first's name before is put back. False, with the error() of the file that
// failed; neither final name then holds anything new.
bool CommitTogether(OutputFile& first, OutputFile& second);

// Writes bytes as one whole output file, as OutputFile does. False with a
// one-line message in error when it could not.
bool WriteOutputFile(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace host
