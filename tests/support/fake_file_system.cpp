/*
 * Keeps an in-memory tree of Nodes under a root folder and answers the FileSystem queries from it.
 * NodeFor walks a path one component at a time; for AddFile and AddFolder it makes missing folders
 * on the way, and for the queries it only looks. FindFirst builds every matching record up front,
 * "." and ".." first, then hands them to a FakeSearch that replays them in order. FindFirst and
 * ListSubdirectories both note the asked folder in searched_ before any check, so failed searches
 * are recorded too.
 */
#include "support/fake_file_system.h"

#include <cerrno>
#include <utility>

namespace tabulon::testing {

// Each node owns its children; parent is a plain back pointer, null only at the root, which also
// has an empty name.
struct FakeFileSystem::Node {
  std::string name;
  Entry entry;
  Node* parent = nullptr;
  std::vector<std::unique_ptr<Node>> children;  // in the order added

  Node* Child(const std::string& childName) {
    for (auto& child : children) {
      if (child->name == childName) return child.get();
    }
    return nullptr;
  }
};

namespace {

// Splits on '/' and drops empty parts, so "/a//b/" gives a and b, and "/" or "" gives nothing,
// which NodeFor takes as the root.
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Replays the records in order; the error code sits beside them and comes with no records when the
// folder could not be searched.
class FakeSearch : public DirectorySearch {
 public:
  explicit FakeSearch(std::vector<SearchRec> records, int error = 0)
      : records_(std::move(records)), error_(error) {}
  bool Next(SearchRec& rec) override {
    if (next_ >= records_.size()) return false;
    rec = records_[next_++];
    return true;
  }
  int Error() const override { return error_; }

 private:
  std::vector<SearchRec> records_;
  int error_;
  std::size_t next_ = 0;
};

}  // namespace

FakeFileSystem::FakeFileSystem(const TimeZone& timeZone)
    : timeZone_(timeZone), root_(std::make_unique<Node>()) {
  root_->entry.isDirectory = true;
  root_->entry.attributes = kAttrDirectory;
}

FakeFileSystem::~FakeFileSystem() = default;

FakeFileSystem::Node* FakeFileSystem::NodeFor(const std::string& path, bool create) {
  Node* node = root_.get();
  for (const std::string& part : Components(path)) {
    if (part == ".") continue;
    // ".." at the root stays at the root, so "/.." means "/".
    if (part == "..") {
      if (node->parent) node = node->parent;
      continue;
    }
    Node* child = node->Child(part);
    if (!child) {
      if (!create) return nullptr;
      // Every created part starts as a folder; AddFile afterwards turns only the last one into a
      // file.
      auto made = std::make_unique<Node>();
      made->name = part;
      made->parent = node;
      made->entry.isDirectory = true;
      made->entry.attributes = kAttrDirectory;
      child = made.get();
      node->children.push_back(std::move(made));
    }
    node = child;
  }
  return node;
}

FakeFileSystem::Entry& FakeFileSystem::AddFile(const std::string& path, std::uint64_t size,
                                               std::uint32_t attributes) {
  Node* node = NodeFor(path, true);
  node->entry.isDirectory = false;
  // The directory bit is cleared even if the caller passed it, so a file never looks like a
  // folder.
  node->entry.attributes = attributes & ~std::uint32_t{kAttrDirectory};
  node->entry.size = size;
  return node->entry;
}

FakeFileSystem::Entry& FakeFileSystem::AddFolder(const std::string& path,
                                                 std::uint32_t attributes) {
  Node* node = NodeFor(path, true);
  node->entry.isDirectory = true;
  node->entry.attributes = attributes | kAttrDirectory;
  return node->entry;
}

FakeFileSystem::Entry* FakeFileSystem::Find(const std::string& path) {
  Node* node = NodeFor(path, false);
  return node ? &node->entry : nullptr;
}

std::unique_ptr<DirectorySearch> FakeFileSystem::FindFirst(const std::string& spec,
                                                           std::uint32_t attrFilter) {
  const auto slash = spec.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string(".") : (slash == 0 ? "/" : spec.substr(0, slash));
  const std::string mask = slash == std::string::npos ? spec : spec.substr(slash + 1);
  searched_.push_back(folder);

  std::vector<SearchRec> records;
  Node* dir = NodeFor(folder, false);
  if (!dir || !dir->entry.isDirectory || !dir->entry.readable) {
    // As the system tells why.
    const int error = !dir ? ENOENT : !dir->entry.isDirectory ? ENOTDIR : EACCES;
    return std::make_unique<FakeSearch>(std::move(records), error);
  }

  // These bits drop an entry unless attrFilter asks for them: a hidden file appears only with
  // kAttrHidden in the filter, and a folder only with kAttrDirectory.
  const std::uint32_t filtered = kAttrHidden | kAttrSystem | kAttrDirectory | kAttrVolumeId;
  auto add = [&](const std::string& name, const Entry& entry) {
    std::uint32_t attr = entry.attributes;
    if (entry.isDirectory) attr |= kAttrDirectory;
    if ((attr & filtered & ~attrFilter) != 0) return;
    // The long name or, when there is one, the alternate name may match the mask.
    if (!MatchFindMask(name, mask) &&
        (entry.alternateName.empty() || !MatchFindMask(entry.alternateName, mask))) {
      return;
    }
    SearchRec rec;
    rec.attr = attr;
    rec.name = name;
    // The record's size keeps only the low 32 bits; findData gets the full size split in two, so 5
    // GiB (0x140000000) gives sizeHigh 1 and sizeLow 0x40000000.
    rec.size = static_cast<std::uint32_t>(entry.size);
    FileTime local = 0;
    DosDateTime dos = 0;
    // When either conversion fails, rec.time keeps its default.
    if (timeZone_.UtcToLocal(entry.lastWriteTime, local) && FileTimeToDosDateTime(local, dos)) {
      rec.time = dos;
    }
    FindData& data = rec.findData;
    data.attributes = attr;
    data.creationTime = entry.creationTime;
    data.lastAccessTime = entry.lastAccessTime;
    data.lastWriteTime = entry.lastWriteTime;
    data.sizeHigh = static_cast<std::uint32_t>(entry.size >> 32);
    data.sizeLow = static_cast<std::uint32_t>(entry.size);
    data.fileName = name;
    data.alternateName = entry.alternateName;
    records.push_back(std::move(rec));
  };

  // "." and ".." stand for folders, never for hidden entries.
  auto dotEntry = [](const Entry& of) {
    Entry dot = of;
    dot.attributes = kAttrDirectory | (of.attributes & kAttrReadOnly);
    dot.size = 0;
    dot.alternateName.clear();
    return dot;
  };
  add(".", dotEntry(dir->entry));
  // The root has no parent, so its ".." carries the root's own entry.
  add("..", dotEntry(dir->parent ? dir->parent->entry : dir->entry));
  for (const auto& child : dir->children) add(child->name, child->entry);
  return std::make_unique<FakeSearch>(std::move(records));
}

std::vector<SubdirectoryEntry> FakeFileSystem::ListSubdirectories(const std::string& folder) {
  searched_.push_back(folder);
  std::vector<SubdirectoryEntry> result;
  Node* dir = NodeFor(folder, false);
  // Unlike FindFirst, a missing, non-folder or unreadable path gives an empty list and no error.
  if (!dir || !dir->entry.isDirectory || !dir->entry.readable) return result;
  for (const auto& child : dir->children) {
    if (!child->entry.isDirectory) continue;
    // Of a child's attributes only the hidden and system bits are passed on, beside the directory
    // bit.
    result.push_back(SubdirectoryEntry{
        child->name, kAttrDirectory | (child->entry.attributes & (kAttrHidden | kAttrSystem))});
  }
  return result;
}

bool FakeFileSystem::IsDirectory(const std::string& path) {
  Node* node = NodeFor(path, false);
  return node && node->entry.isDirectory;
}

bool FakeFileSystem::Exists(const std::string& path) {
  return NodeFor(path, false) != nullptr;
}

}  // namespace tabulon::testing
