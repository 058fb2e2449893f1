#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// DOS file names: the 8.3 form, paths with "\", search patterns, and the short
// aliases under which host files with other names are shown.
namespace pc {

// The longest name DOS takes into its buffer (79 bytes with the NUL).
inline constexpr std::size_t kMaxDosPathLength = 78;

// Upper case for a to z only, as DOS folds names.
char DosUpper(char c);
std::string DosUpper(std::string text);

// Whether DOS allows the character in a file name (codes 128 to 255 included;
// blanks, control characters and " * + , . / : ; < = > ? [ \ ] | are not).
bool IsDosNameCharacter(unsigned char c);

// Brings one path component into the form a directory entry holds: capitals,
// the name cut to 8 and the extension to 3 characters, as DOS cuts longer ones.
// False for a component DOS refuses: an empty name, more than one ".", a
// wildcard, a character it does not allow.
bool NormalizeDosName(const std::string& component, std::string& normalized);

// Whether a host file name can be shown to DOS as it is, apart from its
// letter case: 1 to 8 characters, at most one "." followed by 1 to 3 more,
// only characters DOS allows and none above code 127 (a host name is UTF-8,
// which means nothing in the PC character set).
bool FitsDosName(std::string_view hostName);

// Whether a file of this DOS name can be made on the host and found again
// under the same name: host names are UTF-8, so no PC characters above 127.
bool CanCreateOnHost(const std::string& dosName);

// A path split as DOS reads it: the optional drive "C:", folders separated by
// "\" (or "/"), and the final component. "." components are dropped.
struct DosPath {
  std::vector<std::string> folders;  // as written, not yet normalized
  std::string last;
};
enum class DosPathStatus { kOk, kBadName, kNoSuchDrive };
// kBadName for a name of 0 or more than 78 characters, an empty component, a
// ".." (nothing may reach above drive C:'s folder) or a path ending in "\".
DosPathStatus SplitDosPath(const std::string& path, DosPath& split);

// The 11 characters a directory entry compares: name padded to 8 with blanks,
// extension padded to 3.
using FcbName = std::array<char, 11>;
FcbName FcbNameOf(const std::string& dosName);
// A search pattern in the same form: "*" fills the rest of its field with "?",
// characters past a field's length are ignored. False when DOS refuses it.
bool MakeFcbPattern(const std::string& pattern, FcbName& fcb);
// "?" matches any character, the padding blanks included.
bool FcbMatches(const FcbName& pattern, const FcbName& name);

// The DOS names of the entries of one host folder, given in the order in which
// they are to be numbered (sorted by host name, so that the numbering repeats).
// A name that fits keeps its form in capitals; any other name, and a name that
// equals an earlier one apart from case, gets an alias "STEM~N.EXT" that no
// other entry of the folder has. The extension of an alias is the host name's
// last extension when that has 1 to 3 allowed characters, else there is none,
// so that a search for "*.INI" never finds "A.INIX".
std::vector<std::string> AssignDosNames(const std::vector<std::string_view>& hostNames);
// The extension of the DOS name a host name gets, an alias or its own, without
// the other names of the folder: the names of one extension never meet those
// of another, so a folder's names can be given one extension at a time.
std::string DosExtensionOf(std::string_view hostName);
std::vector<std::string> AssignDosNames(const std::vector<std::string>& hostNames);

}  // namespace pc
