#pragma once
#include <string>

#include "pc/dos/dos_files.h"

namespace pc {

// Gives the file `from` the name `to` (both DOS names in the current
// directory's tree), replacing a file of that name in one step, so that a file
// written under a temporary name appears complete or not at all. 0, or a DOS
// error number: 2 when `from` does not exist, 3 when a name is refused or its
// folder is missing, 5 when the host refuses the rename. Nothing is removed
// when it fails.
int ReplaceDosFile(DosFileSystem& dos, const std::string& from, const std::string& to);

}  // namespace pc
