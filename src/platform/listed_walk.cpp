// The search walk over Files::List, for back-ends whose listing already
// carries every entry's details (the Windows find calls, test doubles).
#include "platform/platform.h"

namespace veltrix::platform {
namespace {

// Answers Entries and Details from a listing taken once. entries_ mirrors listing_ index for
// index, and neither changes after construction.
class ListedFolder : public WalkFolder {
 public:
  ListedFolder(Files& files, std::string path, std::vector<FileEntry> listing)
      : files_(files), path_(std::move(path)), listing_(std::move(listing)) {
    entries_.reserve(listing_.size());
    for (const FileEntry& e : listing_) {
      // A directory that is a reparse point counts as no folder, so the walk does not follow a
      // junction, which could lead it in circles.
      const bool folder = (e.attributes & Attr::Directory) && !(e.attributes & Attr::ReparsePoint);
      entries_.push_back({e.name, folder});
    }
  }
  const std::vector<WalkEntry>& Entries() override { return entries_; }
  std::optional<FileEntry> Details(const WalkEntry& entry) override {
    // Finds the index from the address, so the argument must be an element of Entries() itself,
    // not a copy.
    return listing_[static_cast<std::size_t>(&entry - entries_.data())];
  }
  std::unique_ptr<WalkFolder> Open(const WalkEntry& entry) override {
    if (!entry.is_folder) return nullptr;
    return files_.OpenWalk(path_ + "\\" + entry.name);
  }

 private:
  Files& files_;
  std::string path_;
  std::vector<FileEntry> listing_;
  std::vector<WalkEntry> entries_;
};

}  // namespace

std::unique_ptr<WalkFolder> Files::OpenWalk(const std::string& folder) {
  std::string path = folder;
  while (!path.empty() && path.back() == '\\') path.pop_back();
  const auto attributes = Attributes(path.size() == 2 && path[1] == ':' ? path + "\\" : path);
  if (!attributes || !(*attributes & Attr::Directory)) return nullptr;
  return std::make_unique<ListedFolder>(*this, path, List(path.size() == 2 && path[1] == ':' ? path + "\\" : path));
}

}  // namespace veltrix::platform
