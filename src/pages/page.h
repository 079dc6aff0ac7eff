#pragma once
// The base of every page: its controls, and its cases of the three dispatch
// operations. A page without a case for an operation does nothing there.
#include <string>
#include <vector>

#include "pages/page_table.h"
#include "ui/control_registry.h"

namespace veltrix::registry {
class RegistrySession;
}
namespace veltrix::ui {
class Dialogs;
class UiThreadQueue;
}
namespace veltrix::platform {
struct Platform;
}
namespace veltrix::prefs {
class SkinSetting;
}
namespace veltrix::history {
class HistoryStore;
}

namespace veltrix::pages {

// What the form offers its pages.
class PageHost {
 public:
  virtual ~PageHost() = default;
  virtual registry::RegistrySession& Registry() = 0;
  virtual ui::Dialogs& Dialogs() = 0;
  virtual platform::Platform& Platform() = 0;
  virtual ui::ControlRegistry& Controls() = 0;
  // Where background work (a scan's worker) hands its notifications to the UI thread.
  virtual ui::UiThreadQueue& UiQueue() = 0;
  // The machine's change history; nullptr when none is kept.
  virtual history::HistoryStore* History() = 0;
  // Enables or disables the Defaults, Refresh and Apply commands.
  virtual void EnablePageCommands(bool defaults, bool refresh, bool apply) = 0;
  // Reports an Apply failure; the Apply sequence shows it instead of success.
  virtual void SetApplyErrorText(std::string text) = 0;
  // The user chose to write nothing: the Apply sequence shows the page anew
  // and reports neither success nor failure.
  virtual void CancelApply() = 0;
};

// The moments of the program's start and end a page may take part in, in
// the order they come.
enum class LifeStep {
  Joined,              // the start-up sequence exists (facts.skin is the look in use)
  ProgramFolder,       // the program's folder is known (facts.program_folder)
  DriveLists,          // the fixed drives are listed (facts.lists_when_looked_at)
  WindowsVersion,      // the Windows version is shown
  SystemInfo,          // the system facts are read, HKEY_LOCAL_MACHINE as root
  RestoreLists,        // the user's stored lists come back, before the look
  RestorePreferences,  // the preferences come back and take effect, after the look
  StoreLists,          // the window closes: the stored lists are written
};
struct LifeFacts {
  std::string program_folder;        // without its trailing backslash
  bool lists_when_looked_at = false; // a script reads lists only when it looks at them
  prefs::SkinSetting* skin = nullptr;
};

class Page : public ui::ControlGroup {
 public:
  Page(PageHost& host, PageId id) : ui::ControlGroup(host.Controls()), host_(host), id_(id) {}
  ~Page() override = default;

  PageId Id() const { return id_; }
  const PageInfo& Info() const { return *FindPage(id_); }

  // LoadPage, ApplyPage and DefaultPage of this page's id.
  virtual void Load() {}
  virtual void Apply() {}
  virtual void Defaults() {}
  // Paths dropped on the window while this page is shown.
  virtual void Drop(const std::vector<std::string>& /*paths*/) {}
  // Returns once work this page runs in the background (a scan) has finished.
  virtual void Wait() {}
  // Its part in the program's start and end; most pages have none.
  virtual void AtLifeStep(LifeStep /*step*/, const LifeFacts& /*facts*/) {}

 protected:
  PageHost& Host() { return host_; }

 private:
  PageHost& host_;
  PageId id_;
};

}  // namespace veltrix::pages
