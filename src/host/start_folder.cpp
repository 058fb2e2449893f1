/*
 * Turns the start switches into the folder that serves as drive C:. ReadStartArguments separates
 * the choice from the DOS command tail, and PrepareStartFolder makes the chosen folder, filling it
 * from the installed demo. Copying leaves existing entries alone, so a later run fills only the
 * gaps. Failures come back as false with the reason in error.
 */
#include "host/start_folder.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/installed_parts.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// Copies `from` to `to` unless something (a file, a folder, a link, even a
// dangling one) is there already.
bool CopyIfMissing(const fs::path& from, const fs::path& to, std::string& error) {
  std::error_code failed;
  // symlink_status looks at the link itself; following it would make a dangling link seem missing.
  if (fs::exists(fs::symlink_status(to))) return true;
  fs::copy_file(from, to, fs::copy_options::skip_existing, failed);
  if (!failed) return true;
  error = "cannot copy " + from.string() + " to " + to.string() + ": " + failed.message();
  return false;
}

}  // namespace

StartArguments ReadStartArguments(int argc, char** argv) {
  StartArguments arguments;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--demo") == 0) {
      arguments.folder = StartFolder::kDemo;
      continue;
    }
    if (std::strcmp(argv[i], "--user-folder") == 0) {
      arguments.folder = StartFolder::kUser;
      continue;
    }
    // The space goes in only between kept arguments: "A --demo B" gives "A B", with no gap where
    // the switch was.
    if (!arguments.commandTail.empty()) arguments.commandTail += ' ';
    arguments.commandTail += argv[i];
  }
  return arguments;
}

std::string UserDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is passed over in favour of HOME; "/data" gives "/data/terrix".
  if (data != nullptr && data[0] == '/') return std::string(data) + "/terrix";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/terrix";
  return std::string();
}

bool CopyMissingFiles(const std::string& demo, const std::string& target, std::string& error) {
  std::error_code failed;
  fs::create_directories(target, failed);
  if (failed) {
    error = "cannot make " + target + ": " + failed.message();
    return false;
  }
  fs::recursive_directory_iterator entries(demo, failed);
  if (failed) {
    error = "cannot read " + demo + ": " + failed.message();
    return false;
  }
  for (const fs::directory_entry& entry : entries) {
    // The path below demo is kept: demo/SUB/A.TXT goes to target/SUB/A.TXT. The iterator gives a
    // folder before its contents, so SUB exists by the time A.TXT is copied.
    const fs::path to = fs::path(target) / fs::relative(entry.path(), demo);
    if (entry.is_directory()) {
      fs::create_directories(to, failed);
      if (failed) {
        error = "cannot make " + to.string() + ": " + failed.message();
        return false;
      }
    } else if (entry.is_regular_file() && !CopyIfMissing(entry.path(), to, error)) {
      return false;
    }
  }
  return true;
}

bool PrepareStartFolder(StartFolder choice, std::string& folder, std::string& error) {
  if (choice == StartFolder::kCurrent) {
    folder = ".";
    return true;
  }
  const std::string user = UserDataFolder();
  if (user.empty()) {
    error = "neither XDG_DATA_HOME nor HOME is set: no folder of the user's own";
    return false;
  }
  const std::string demo = FindInstalledPart(InstalledPart::kData, "demo");
  if (choice == StartFolder::kUser) {
    std::error_code failed;
    fs::create_directories(user, failed);
    if (failed) {
      error = "cannot make " + user + ": " + failed.message();
      return false;
    }
    // The logo and the help text of menu 5 come from the current folder: a
    // new folder gets those of the demo, as it has no others.
    for (const char* name : {"LOGO.SYS", "TERRIX.HLP"}) {
      const fs::path from = fs::path(demo) / name;
      // Here the demo is optional: without it, or without one of the files, the user folder is
      // still usable.
      if (demo.empty() || !fs::is_regular_file(from)) continue;
      if (!CopyIfMissing(from, fs::path(user) / name, error)) return false;
    }
    folder = user;
    return true;
  }
  // For --demo the installed folder is the source of everything, so its absence is an error.
  if (demo.empty()) {
    error = "the demo folder is not installed with the program";
    return false;
  }
  // The path is set before the copying, so folder holds it even when this returns false.
  folder = user + "/demo";
  return CopyMissingFiles(demo, folder, error);
}

}  // namespace host
