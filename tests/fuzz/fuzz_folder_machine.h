#pragma once
// A machine for fuzz targets that write the input to a file: drive C: is a
// fresh temporary folder of its own, and the machine is current for the run.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "host/clocks.h"
#include "host/screen/headless_frontend.h"
#include "pc/machine.h"

namespace fuzz_support {

inline std::string MakeFuzzFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "terrix-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) __builtin_trap();
  return pattern;
}

struct FolderMachine {
  FolderMachine() : folder(MakeFuzzFolder()), machine(clock, frontend, folder) { pc::SetCurrent(&machine); }
  ~FolderMachine() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::string folder;
  host::VirtualClock clock;
  host::HeadlessFrontend frontend;
  pc::Machine machine;
};

}  // namespace fuzz_support
