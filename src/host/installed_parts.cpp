#include "host/installed_parts.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

// TERRIX_PRIVATE_FROM_PROGRAMS, TERRIX_PROGRAMS_FROM_PRIVATE,
// TERRIX_DATA_FROM_PROGRAMS and TERRIX_DOCUMENTS_FROM_PROGRAMS: the places of
// the installed tree relative to the programs' folder (bin/), and of bin/
// relative to the private programs' folder, as the build works them out from
// the install folders. Relative, so that the tree can be moved as a whole.

namespace host {

namespace {

const char* InstalledPlace(InstalledPart kind) {
  switch (kind) {
    case InstalledPart::kPrivateProgram:
      return TERRIX_PRIVATE_FROM_PROGRAMS;
    case InstalledPart::kProgram:
      return TERRIX_PROGRAMS_FROM_PRIVATE;
    case InstalledPart::kData:
      return TERRIX_DATA_FROM_PROGRAMS;
    case InstalledPart::kDocument:
      return TERRIX_DOCUMENTS_FROM_PROGRAMS;
  }
  return ".";
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace

std::string RunningProgramFolder() {
  char executable[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", executable, sizeof executable - 1);
  if (length <= 0) return std::string();
  std::string path(executable, std::size_t(length));
  return path.substr(0, path.rfind('/'));
}

std::string FindInstalledPart(InstalledPart kind, const std::string& name, const std::string& programFolder) {
  if (programFolder.empty()) return std::string();
  // The installed place first: beside an installed program (/usr/bin) lie
  // other packages' files, which must never be taken for ours.
  const std::string installed =
      (std::filesystem::path(programFolder) / InstalledPlace(kind) / name).lexically_normal().string();
  if (Exists(installed)) return installed;
  const std::string beside = programFolder + "/" + name;
  if (Exists(beside)) return beside;
  return std::string();
}

std::string FindInstalledPart(InstalledPart kind, const std::string& name) {
  return FindInstalledPart(kind, name, RunningProgramFolder());
}

}  // namespace host
