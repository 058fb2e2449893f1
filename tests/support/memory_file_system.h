/*
 * Holds a host folder tree as a flat map from full path to node, beside a list of the same paths
 * in creation order; folder calls find children by comparing each path's parent. Entries are made
 * and dropped through two private helpers that keep the map and the list in step. File bytes sit
 * behind a shared pointer, so an open file goes on working after its name is renamed or removed. A
 * counter stands in for time: making, renaming or removing an entry gives its parent folder a new
 * stamp, while writing into a file leaves the stamp alone.
 */
#pragma once
// Drive C:'s host folder held in memory, for tests that give the PC a folder
// of their own: no disk, and host failures made to order. Paths are "/"-joined
// under the root given; entries come out of a folder in the order they were
// made, as a host's readdir need not sort them.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pc/host_interfaces.h"

namespace testing_support {

class MemoryFileSystem : public pc::HostFileSystem {
 public:
  // The root needs a leading slash and no trailing one: the parent of "/c" is then the empty
  // string, which names no node, so nothing is stamped for it.
  explicit MemoryFileSystem(std::string root = "/c") : root_(std::move(root)) { MakeNode(root_, Kind::kFolder); }

  const std::string& root() const { return root_; }
  // Under the root; "SUB/a.txt" names a file in the folder SUB.
  void AddFile(const std::string& path, const std::string& bytes, bool writeProtected = false) {
    // An existing path is replaced by a new node with new bytes and a new inode; files already
    // open on it keep the old bytes. Parent folders are not made here, so add "SUB" as well if it
    // is to be listed.
    Node& node = MakeNode(root_ + "/" + path, Kind::kFile);
    *node.bytes = bytes;
    node.writeProtected = writeProtected;
  }
  void AddFolder(const std::string& path) { MakeNode(root_ + "/" + path, Kind::kFolder); }
  // A name taken by something that is no file or folder (a dangling link, a device).
  void AddOther(const std::string& path) { MakeNode(root_ + "/" + path, Kind::kOther); }
  bool Has(const std::string& path) const { return nodes_.count(root_ + "/" + path) != 0; }
  // A missing path, a folder and an empty file all give an empty string; Has tells a missing one
  // apart.
  std::string Bytes(const std::string& path) const {
    auto found = nodes_.find(root_ + "/" + path);
    return found == nodes_.end() || !found->second.bytes ? std::string() : *found->second.bytes;
  }

  // Failures to order: every write then fails with this errno (after no
  // bytes), every read of a folder's entries.
  int writeError = 0;
  // Looked at on each ReadFolder call, so it can be set and cleared between calls; ReadAllNames
  // does not heed it.
  int folderReadError = 0;
  int foldersRead = 0;  // calls of ReadFolder

  int Open(const std::string& path, pc::HostAccess access, bool truncate,
           std::unique_ptr<pc::HostOpenFile>& file) override {
    auto found = nodes_.find(path);
    if (found == nodes_.end()) return ENOENT;
    Node& node = found->second;
    if (node.kind == Kind::kFolder) return EISDIR;
    // Folders and other nodes must be turned away before this point is passed, because they have
    // no bytes to dereference below.
    if (node.kind == Kind::kOther) return EACCES;
    if (node.writeProtected && access != pc::HostAccess::kRead) return EACCES;
    if (truncate) node.bytes->clear();
    // The write error is copied into the open file, so setting writeError later affects only files
    // opened after that.
    file = std::make_unique<OpenFile>(node.bytes, node.inode, writeError);
    return 0;
  }

  int CreateNew(const std::string& folder, const std::string& name, pc::HostAccess, const std::string& insideFolder,
                std::unique_ptr<pc::HostOpenFile>& file) override {
    if (!IsFolder(folder)) return ENOENT;
    // The added slash keeps the match to whole names: with "/c" as the limit, "/c/SUB" passes but
    // "/cx" does not.
    if (folder != insideFolder && folder.rfind(insideFolder + "/", 0) != 0) return EACCES;
    const std::string path = folder + "/" + name;
    // Must come before MakeNode, which would replace the existing node.
    if (nodes_.count(path)) return EEXIST;
    Node& node = MakeNode(path, Kind::kFile);
    file = std::make_unique<OpenFile>(node.bytes, node.inode, writeError);
    return 0;
  }

  int ReadFolder(const std::string& folder, std::vector<pc::HostFolderEntry>& entries) override {
    entries.clear();
    ++foldersRead;
    if (folderReadError != 0) return folderReadError;
    if (!IsFolder(folder)) return ENOENT;
    for (const std::string& path : order_) {
      pc::HostFolderEntry entry;
      // Direct children only, and Describe refuses nodes of kind kOther, so those names are left
      // out here although ReadAllNames gives them.
      if (ParentOf(path) == folder && Describe(folder, NameOf(path), entry)) entries.push_back(entry);
    }
    return 0;
  }

  bool Describe(const std::string& folder, const std::string& name, pc::HostFolderEntry& entry) override {
    auto found = nodes_.find(folder + "/" + name);
    if (found == nodes_.end() || found->second.kind == Kind::kOther) return false;
    const Node& node = found->second;
    entry.name = name;
    entry.isDirectory = node.kind == Kind::kFolder;
    entry.writeProtected = node.writeProtected;
    entry.size = node.bytes ? std::int64_t(node.bytes->size()) : 0;
    return true;
  }

  int ReadAllNames(const std::string& folder, std::vector<std::string>& names) override {
    names.clear();
    if (!IsFolder(folder)) return ENOENT;
    for (const std::string& path : order_) {
      if (ParentOf(path) == folder) names.push_back(NameOf(path));
    }
    return 0;
  }

  int Stamp(const std::string& folder, pc::HostFolderStamp& stamp) override {
    auto found = nodes_.find(folder);
    if (found == nodes_.end()) return ENOENT;
    if (found->second.kind != Kind::kFolder) return ENOTDIR;
    stamp.inode = found->second.inode;
    stamp.modified = stamp.changed = found->second.changedAt;
    return 0;
  }

  // Long after every change: listings are kept until the folder changes.
  std::int64_t WallClock() override { return std::int64_t(1) << 62; }

  bool Identity(const std::string& path, std::uint64_t& device, std::uint64_t& inode) override {
    auto found = nodes_.find(path);
    if (found == nodes_.end()) return false;
    // One device number for all, so the inode alone tells files apart; an open file reports the
    // same pair as its path.
    device = 1;
    inode = found->second.inode;
    return true;
  }

  int Rename(const std::string& from, const std::string& to) override {
    auto found = nodes_.find(from);
    if (found == nodes_.end()) return ENOENT;
    // Copied before Forget erases the node and invalidates the iterator. The copy keeps its inode
    // and shares its bytes, so open files follow the rename; a node already at the new name is
    // dropped.
    Node moved = found->second;
    Forget(from);
    Forget(to);
    nodes_[to] = moved;
    order_.push_back(to);
    Touch(ParentOf(from));
    Touch(ParentOf(to));
    return 0;
  }

  int Remove(const std::string& path) override {
    auto found = nodes_.find(path);
    if (found == nodes_.end()) return ENOENT;
    if (found->second.kind == Kind::kFolder) return EISDIR;
    Forget(path);
    Touch(ParentOf(path));
    return 0;
  }

 private:
  enum class Kind { kFile, kFolder, kOther };
  struct Node {
    Kind kind = Kind::kFile;
    std::shared_ptr<std::string> bytes;  // a file's, shared with its open files
    bool writeProtected = false;
    std::uint64_t inode = 0;
    std::int64_t changedAt = 0;  // a folder's stamp
  };

  class OpenFile : public pc::HostOpenFile {
   public:
    OpenFile(std::shared_ptr<std::string> bytes, std::uint64_t inode, int writeError)
        : bytes_(std::move(bytes)), inode_(inode), writeError_(writeError) {}
    pc::HostIoResult ReadAt(std::int64_t position, void* buffer, std::size_t count) override {
      if (position >= std::int64_t(bytes_->size())) return {};
      // The check above keeps this subtraction from wrapping. With 10 bytes, a read of 5 at
      // position 8 gives min(5, 2) = 2.
      std::size_t n = std::min(count, bytes_->size() - std::size_t(position));
      std::memcpy(buffer, bytes_->data() + position, n);
      return pc::HostIoResult{n, 0};
    }
    pc::HostIoResult WriteAt(std::int64_t position, const void* data, std::size_t count) override {
      if (writeError_ != 0) return pc::HostIoResult{0, writeError_};
      // A gap is filled with zero bytes: writing 2 bytes at position 5 of a 3-byte file makes it 7
      // long, with bytes 3 and 4 zero.
      if (bytes_->size() < std::size_t(position) + count) bytes_->resize(std::size_t(position) + count);
      std::memcpy(bytes_->data() + position, data, count);
      return pc::HostIoResult{count, 0};
    }
    std::int64_t Length() override { return std::int64_t(bytes_->size()); }
    int Truncate(std::int64_t length) override {
      bytes_->resize(std::size_t(length));
      return 0;
    }
    bool Identity(std::uint64_t& device, std::uint64_t& inode) override {
      device = 1;
      inode = inode_;
      return true;
    }
    int Close() override { return 0; }

   private:
    std::shared_ptr<std::string> bytes_;
    std::uint64_t inode_;
    int writeError_;
  };

  // "/c/SUB/a.txt" splits into the parent "/c/SUB" and the name "a.txt".
  static std::string ParentOf(const std::string& path) { return path.substr(0, path.rfind('/')); }
  static std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }
  bool IsFolder(const std::string& path) const {
    auto found = nodes_.find(path);
    return found != nodes_.end() && found->second.kind == Kind::kFolder;
  }
  void Touch(const std::string& folder) {
    auto found = nodes_.find(folder);
    if (found != nodes_.end()) found->second.changedAt = ++clock_;
  }
  void Forget(const std::string& path) {
    // The list is searched only if the map held the path; erasing at end() would be undefined.
    if (nodes_.erase(path)) order_.erase(std::find(order_.begin(), order_.end(), path));
  }
  Node& MakeNode(const std::string& path, Kind kind) {
    // Without this a path made twice would stand twice in the list and be listed twice.
    Forget(path);
    Node& node = nodes_[path];
    node.kind = kind;
    if (kind == Kind::kFile) node.bytes = std::make_shared<std::string>();
    node.inode = ++lastInode_;
    order_.push_back(path);
    Touch(ParentOf(path));
    return node;
  }

  std::string root_;
  std::map<std::string, Node> nodes_;
  std::vector<std::string> order_;  // paths in the order they were made
  std::uint64_t lastInode_ = 0;
  std::int64_t clock_ = 0;
};

}  // namespace testing_support
