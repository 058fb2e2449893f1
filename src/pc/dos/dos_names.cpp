#include "pc/dos/dos_names.h"

#include <iterator>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace pc {

namespace {

constexpr std::size_t kNameLength = 8;
constexpr std::size_t kExtensionLength = 3;

bool IsAsciiNameCharacter(unsigned char c) { return c < 0x80 && IsDosNameCharacter(c); }

// Fills one field of an FCB pattern; false for a character DOS refuses.
bool FillPatternField(const std::string& part, char* field, std::size_t length) {
  std::size_t at = 0;
  for (char c : part) {
    if (c == '*') {
      while (at < length) field[at++] = '?';
      return true;
    }
    if (c != '?' && !IsDosNameCharacter(static_cast<unsigned char>(c))) return false;
    if (at < length) field[at++] = DosUpper(c);
  }
  return true;
}

// Characters of the stem an alias can show: the "~N" takes at least two.
constexpr std::size_t kAliasStemLength = kNameLength - 2;

// The stem of an alias, as far as an alias shows it: the characters DOS
// allows, in capitals; blanks and dots are dropped, other characters become
// "_" (one for a run of bytes of a UTF-8 character).
std::string AliasStem(std::string_view source) {
  std::string stem;
  bool inHighRun = false;
  for (char c : source) {
    if (stem.size() == kAliasStemLength) break;
    auto code = static_cast<unsigned char>(c);
    if (code >= 0x80) {
      if (!inHighRun) stem += '_';
      inHighRun = true;
      continue;
    }
    inHighRun = false;
    if (c == '.' || c == ' ') continue;
    stem += IsDosNameCharacter(code) ? DosUpper(c) : '_';
  }
  if (stem.empty()) stem = "_";
  return stem;
}

// The aliases of one folder as they are handed out. Every alias of a stem and
// extension is made from at most the stem's first kAliasStemLength characters,
// so names that agree there try the same aliases in the same order; as the
// taken aliases only grow, the next one to try for them is kept instead of
// trying ~1, ~2 ... again for every name of a folder of thousands.
struct AliasTable {
  std::unordered_set<std::string> taken;
  std::unordered_map<std::string, unsigned> nextNumber;  // by the alias's stem and extension
};

// The parts of a host name an alias is made from: leading dots dropped, the
// last extension when it has 1 to 3 allowed characters (in capitals), and
// what comes before it.
void SplitForAlias(std::string_view hostName, std::string_view& stemSource, std::string& extension) {
  std::size_t start = hostName.find_first_not_of('.');
  std::string_view name = start == std::string::npos ? std::string_view() : hostName.substr(start);
  extension.clear();
  stemSource = name;
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return;
  std::string_view candidate = name.substr(dot + 1);
  bool fits = !candidate.empty() && candidate.size() <= kExtensionLength;
  for (char c : candidate) fits = fits && IsAsciiNameCharacter(static_cast<unsigned char>(c));
  if (!fits) return;
  extension = DosUpper(std::string(candidate));
  stemSource = name.substr(0, dot);
}

std::string MakeAlias(std::string_view hostName, AliasTable& table) {
  std::string_view stemSource;
  std::string extension;
  SplitForAlias(hostName, stemSource, extension);
  // All the texts below fit in a string's own storage: nothing is allocated
  // but the table's entries.
  std::string stem = AliasStem(stemSource);
  std::string key = stem;
  key += '.';
  key += extension;
  unsigned& next = table.nextNumber.try_emplace(std::move(key), 1).first->second;
  std::string alias;
  for (unsigned number = next;; ++number) {
    char digits[12];
    char* first = std::end(digits);
    for (unsigned rest = number; rest > 0 || first == std::end(digits); rest /= 10) *--first = char('0' + rest % 10);
    *--first = '~';
    std::size_t length = std::size_t(std::end(digits) - first);
    alias.assign(stem, 0, kNameLength - length);
    alias.append(first, length);
    if (!extension.empty()) {
      alias += '.';
      alias += extension;
    }
    if (table.taken.insert(alias).second) {
      next = number + 1;
      return alias;
    }
  }
}

}  // namespace

std::string DosExtensionOf(std::string_view hostName) {
  // A name that fits has its own extension, which is also what an alias of it
  // would take.
  std::string_view stemSource;
  std::string extension;
  SplitForAlias(hostName, stemSource, extension);
  return extension;
}

char DosUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string DosUpper(std::string text) {
  for (char& c : text) c = DosUpper(c);
  return text;
}

bool IsDosNameCharacter(unsigned char c) {
  // A table: every name of a folder of thousands is looked at character by character.
  static const std::array<bool, 256> allowed = [] {
    std::array<bool, 256> table{};
    for (int code = 33; code < 256; ++code) table[std::size_t(code)] = code != 127;
    for (const char* refused = "\"*+,./:;<=>?[\\]|"; *refused; ++refused) {
      table[static_cast<unsigned char>(*refused)] = false;
    }
    return table;
  }();
  return allowed[c];
}

bool NormalizeDosName(const std::string& component, std::string& normalized) {
  std::size_t dot = component.find('.');
  if (dot != std::string::npos && component.find('.', dot + 1) != std::string::npos) return false;
  std::string name = component.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : component.substr(dot + 1);
  if (name.empty()) return false;
  for (char c : name + extension) {
    if (!IsDosNameCharacter(static_cast<unsigned char>(c))) return false;
  }
  if (name.size() > kNameLength) name.resize(kNameLength);
  if (extension.size() > kExtensionLength) extension.resize(kExtensionLength);
  normalized = DosUpper(name);
  if (!extension.empty()) normalized += "." + DosUpper(extension);
  return true;
}

bool FitsDosName(std::string_view hostName) {
  std::size_t dot = hostName.find('.');
  std::size_t nameLength = dot == std::string::npos ? hostName.size() : dot;
  if (nameLength == 0 || nameLength > kNameLength) return false;
  if (dot != std::string::npos) {
    std::size_t extensionLength = hostName.size() - dot - 1;
    if (extensionLength == 0 || extensionLength > kExtensionLength) return false;
    if (hostName.find('.', dot + 1) != std::string::npos) return false;
  }
  for (std::size_t i = 0; i < hostName.size(); ++i) {
    if (i != dot && !IsAsciiNameCharacter(static_cast<unsigned char>(hostName[i]))) return false;
  }
  return true;
}

bool CanCreateOnHost(const std::string& dosName) {
  for (char c : dosName) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

DosPathStatus SplitDosPath(const std::string& path, DosPath& split) {
  split = DosPath();
  if (path.empty() || path.size() > kMaxDosPathLength) return DosPathStatus::kBadName;
  std::string rest = path;
  if (path.size() >= 2 && path[1] == ':') {
    char drive = DosUpper(path[0]);
    if (drive < 'A' || drive > 'Z') return DosPathStatus::kBadName;
    if (drive != 'C') return DosPathStatus::kNoSuchDrive;
    rest = path.substr(2);
  }
  std::vector<std::string> components;
  std::size_t start = 0;
  if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) start = 1;  // from the top of drive C:
  for (;;) {
    std::size_t end = rest.find_first_of("\\/", start);
    components.push_back(rest.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  for (const std::string& component : components) {
    if (component.empty() || component == "..") return DosPathStatus::kBadName;
  }
  if (components.back() == ".") return DosPathStatus::kBadName;
  split.last = components.back();
  components.pop_back();
  for (const std::string& component : components) {
    if (component != ".") split.folders.push_back(component);
  }
  return DosPathStatus::kOk;
}

FcbName FcbNameOf(const std::string& dosName) {
  FcbName fcb;
  fcb.fill(' ');
  std::size_t dot = dosName.find('.');
  std::string name = dosName.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : dosName.substr(dot + 1);
  for (std::size_t i = 0; i < name.size() && i < kNameLength; ++i) fcb[i] = name[i];
  for (std::size_t i = 0; i < extension.size() && i < kExtensionLength; ++i) fcb[kNameLength + i] = extension[i];
  return fcb;
}

bool MakeFcbPattern(const std::string& pattern, FcbName& fcb) {
  fcb.fill(' ');
  std::size_t dot = pattern.find('.');
  if (dot != std::string::npos && pattern.find('.', dot + 1) != std::string::npos) return false;
  std::string name = pattern.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : pattern.substr(dot + 1);
  if (name.empty()) return false;
  return FillPatternField(name, fcb.data(), kNameLength) &&
         FillPatternField(extension, fcb.data() + kNameLength, kExtensionLength);
}

bool FcbMatches(const FcbName& pattern, const FcbName& name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

std::vector<std::string> AssignDosNames(const std::vector<std::string>& hostNames) {
  return AssignDosNames(std::vector<std::string_view>(hostNames.begin(), hostNames.end()));
}

std::vector<std::string> AssignDosNames(const std::vector<std::string_view>& hostNames) {
  std::vector<std::string> dosNames(hostNames.size());
  AliasTable table;
  table.taken.reserve(hostNames.size());
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    if (!FitsDosName(hostNames[i])) continue;
    std::string name = DosUpper(std::string(hostNames[i]));
    if (table.taken.insert(name).second) dosNames[i] = name;
  }
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    if (dosNames[i].empty()) dosNames[i] = MakeAlias(hostNames[i], table);
  }
  return dosNames;
}

}  // namespace pc
