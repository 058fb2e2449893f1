#pragma once
// A folder that refuses new files, for testing how output files fail. Made
// read-only; a process running as root writes there all the same, so the
// folder is then made immutable as well (chattr +i). Where neither holds,
// refused() is false and the test should skip.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

class RefusingFolder {
 public:
  // Makes the existing folder at path refuse new files from now on.
  explicit RefusingFolder(std::filesystem::path path) : path_(std::move(path)) {
    ::chmod(path_.c_str(), 0555);
    if (Refuses()) return;
    immutable_ = std::system(("chattr +i '" + path_.string() + "' 2>/dev/null").c_str()) == 0;
  }
  ~RefusingFolder() {
    // A folder that stays immutable is left for the temporary folder's clean-up to report.
    if (immutable_) {
      const int status = std::system(("chattr -i '" + path_.string() + "' 2>/dev/null").c_str());
      (void)status;
    }
    ::chmod(path_.c_str(), 0755);
  }
  RefusingFolder(const RefusingFolder&) = delete;
  RefusingFolder& operator=(const RefusingFolder&) = delete;

  bool refused() const { return Refuses(); }

 private:
  bool Refuses() const {
    const std::filesystem::path probe = path_ / ".probe";
    { std::ofstream(probe) << "x"; }
    std::error_code error;
    const bool written = std::filesystem::exists(probe, error);
    if (written) std::filesystem::remove(probe, error);
    return !written;
  }

  std::filesystem::path path_;
  bool immutable_ = false;
};

}  // namespace testing_support
