#include "pages/diskclean/file_search.h"

#include <mutex>

#include "pages/diskclean/file_mask.h"
#include "ui/ui_thread_queue.h"

namespace veltrix::pages::diskclean {

namespace {

// The attributes the test looks at; any other bit never keeps a file out.
constexpr std::uint32_t kCountedAttributes = platform::Attr::ReadOnly | platform::Attr::Hidden |
                                             platform::Attr::System | platform::Attr::Directory |
                                             platform::Attr::Archive;

struct Report {
  enum class Kind { Folder, File, Finish } kind;
  FoundFile file;  // folder only, for a folder report
};

}  // namespace

// Reports on their way from the worker to the UI thread. Posted tasks hold
// it weakly, so a task that runs after the search has gone does nothing.
struct FileSearch::Channel {
  std::mutex mutex;
  std::vector<Report> reports;
  FileSearch* owner = nullptr;  // read and cleared on the UI thread only

  // Worker thread; true when the UI thread has to be woken.
  bool Push(Report report) {
    std::lock_guard lock(mutex);
    const bool was_empty = reports.empty();
    // A folder passed with nothing found in it need not reach the UI on its own.
    if (report.kind == Report::Kind::Folder && !was_empty && reports.back().kind == Report::Kind::Folder) {
      reports.back() = std::move(report);
      return false;
    }
    reports.push_back(std::move(report));
    return was_empty;
  }
  std::vector<Report> Take() {
    std::lock_guard lock(mutex);
    std::vector<Report> out;
    out.swap(reports);
    return out;
  }
};

// The walk itself, on the worker thread, over a copy of the criteria.
struct FileSearch::Walker {
  platform::Files& files;
  std::shared_ptr<Channel> channel;
  ui::UiThreadQueue& ui_queue;
  std::atomic<bool>& aborted;
  std::atomic<int>& folders_scanned;
  std::vector<std::string> locations;
  std::vector<FileMask> masks;
  std::uint32_t allowed = 0;
  std::uint64_t min_size = 0, max_size = 0;

  bool Stopped() const { return aborted.load(std::memory_order_relaxed); }

  void Send(Report report) {
    if (!channel->Push(std::move(report))) return;
    std::weak_ptr<Channel> weak = channel;
    ui_queue.Post([weak] {
      if (auto c = weak.lock(); c && c->owner) c->owner->Deliver();
    });
  }

  bool Passes(const platform::FileEntry& e) const {
    // A link is never a found file: removal would act on where it leads.
    if (e.attributes & platform::Attr::ReparsePoint) return false;
    if ((e.attributes & kCountedAttributes & ~allowed) != 0) return false;
    return (min_size == 0 || e.size >= min_size) && (max_size == 0 || e.size <= max_size);
  }

  void Walk(const std::string& path, platform::WalkFolder* folder) {
    if (Stopped()) return;
    folders_scanned.fetch_add(1, std::memory_order_relaxed);
    Send(Report{Report::Kind::Folder, FoundFile{path, {}, 0, 0, 0}});
    if (!folder) return;
    const auto& entries = folder->Entries();
    std::vector<std::string> lower;
    lower.reserve(entries.size());
    for (const auto& e : entries) lower.push_back(e.is_folder ? std::string() : LowerAscii(e.name));
    for (auto mask = masks.rbegin(); mask != masks.rend(); ++mask) {
      for (std::size_t i = 0; i < entries.size(); ++i) {
        if (Stopped()) return;
        if (entries[i].is_folder || !mask->Matches(lower[i])) continue;
        const auto details = folder->Details(entries[i]);
        if (!details || !Passes(*details)) continue;
        Send(Report{Report::Kind::File,
                    FoundFile{path, details->name, details->size, details->attributes, details->write_time}});
      }
    }
    for (const auto& e : entries) {
      if (Stopped()) return;
      if (!e.is_folder) continue;
      const auto sub = folder->Open(e);
      Walk(path + e.name + "\\", sub.get());
    }
  }

  void Run() {
    for (const std::string& location : locations) {
      if (Stopped()) break;
      Walk(location, files.OpenWalk(location).get());
    }
    Send(Report{Report::Kind::Finish, {}});
  }
};

FileSearch::FileSearch(platform::Files& files, ui::UiThreadQueue& ui_queue)
    : files_(files), ui_queue_(ui_queue), channel_(std::make_shared<Channel>()) {
  channel_->owner = this;
}

FileSearch::~FileSearch() {
  Abort();
  channel_->owner = nullptr;
}

void FileSearch::Start(const SearchCriteria& criteria) {
  if (running_) return;
  auto walker = std::make_shared<Walker>(
      Walker{files_, channel_, ui_queue_, aborted_, folders_scanned_, {}, {}, criteria.allowed_attributes,
             criteria.min_size, criteria.max_size});
  for (std::string& location : SplitSearchList(criteria.locations)) {
    try {
      location = files_.FullPath(location);
    } catch (const platform::PlatformError&) {
      // A path the machine cannot place is still announced, and yields nothing.
    }
    if (location.back() != '\\') location += '\\';
    walker->locations.push_back(std::move(location));
  }
  for (const std::string& mask : SplitSearchList(criteria.masks)) walker->masks.emplace_back(mask);

  running_ = true;
  aborted_ = false;
  folders_scanned_ = 0;
  if (OnBegin) OnBegin();
  worker_ = std::thread([walker] { walker->Run(); });
}

void FileSearch::Abort() {
  if (!running_ || aborted_) return;
  aborted_ = true;
  if (worker_.joinable()) worker_.join();
  // What the worker reported before it stopped, then the finish.
  Deliver();
}

void FileSearch::Deliver() {
  std::vector<Report> reports = channel_->Take();
  std::vector<FoundFile> batch;
  auto flush = [&] {
    if (!batch.empty() && OnFiles) OnFiles(batch);
    batch.clear();
  };
  for (Report& r : reports) {
    switch (r.kind) {
      case Report::Kind::File: batch.push_back(std::move(r.file)); break;
      case Report::Kind::Folder:
        flush();
        if (OnFolder) OnFolder(r.file.folder);
        break;
      case Report::Kind::Finish:
        flush();
        Finish();
        break;
    }
  }
  flush();
}

void FileSearch::Finish() {
  if (worker_.joinable()) worker_.join();
  // Still running while the handler runs, and no longer once it has ended, however it ended.
  struct Done {
    bool& running;
    ~Done() { running = false; }
  } done{running_};
  if (OnFinish) OnFinish();
}

}  // namespace veltrix::pages::diskclean
