#pragma once
// The main window's model: every page, the page shown, the page commands and
// their dispatch, navigation, the command shortcuts and the application-wide
// error handler. Front ends (the Qt window, veltrix-cli, tests) drive it
// through its controls, found by name in Controls().
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/window_controls.h"
#include "history/history_store.h"
#include "pages/page.h"
#include "platform/registry/read_log.h"
#include "ui/control_registry.h"
#include "ui/ui_thread_queue.h"

namespace veltrix::app {

enum class PageCommand { Help, Apply, Refresh, Defaults };

class FormModel : public pages::PageHost {
 public:
  FormModel(registry::RegistrySession& reg, ui::Dialogs& dialogs, platform::Platform& platform);
  ~FormModel() override;
  FormModel(const FormModel&) = delete;
  FormModel& operator=(const FormModel&) = delete;

  // PageHost.
  registry::RegistrySession& Registry() override { return reg_; }
  ui::Dialogs& Dialogs() override { return dialogs_; }
  platform::Platform& Platform() override { return platform_; }
  ui::ControlRegistry& Controls() override { return controls_; }
  ui::UiThreadQueue& UiQueue() override { return ui_queue_; }
  void EnablePageCommands(bool defaults, bool refresh, bool apply) override;
  void SetApplyErrorText(std::string text) override { apply_error_text_ = std::move(text); }
  void CancelApply() override { apply_cancelled_ = true; }

  // The change history kept at `path` (a Windows path of the machine's
  // files): from now on each Apply that changes the registry is an entry.
  void KeepHistoryIn(const std::string& path);
  history::HistoryStore* History() override { return history_.get(); }

  WindowControls& Window() { return *window_; }
  pages::PageId CurrentPageId() const { return current_page_id_; }
  const std::string& ApplyErrorText() const { return apply_error_text_; }
  // The page object of an id (each Disk Cleanup sub-page is one); nullptr when unknown.
  pages::Page* PageOf(pages::PageId id) const;
  // Every page, in the order of their ids.
  void ForEachPage(const std::function<void(pages::Page&)>& visit) const {
    for (const auto& [id, page] : pages_) visit(*page);
  }
  // The controls of the page shown (all four sub-pages for Disk Cleanup);
  // empty before the first page is shown.
  std::vector<ui::Control*> ShownPageControls() const;

  // Brings a page into view, running its show handler when it was not in
  // view. A Disk Cleanup id also selects that sub-page unless
  // `select_sub_page` is false (the navigation item keeps the visible one).
  // Runs as one event.
  void ShowPage(pages::PageId id, bool select_sub_page = true);

  // The three dispatch operations; an id without a case does nothing.
  void LoadPage(pages::PageId id);
  void ApplyPage(pages::PageId id);
  void DefaultPage(pages::PageId id);

  // A page command as its button, menu item or key runs it: nothing when the
  // command is disabled. Runs as one event.
  void RunCommand(PageCommand command);
  bool CommandEnabled(PageCommand command) const;
  // The window's key preview: F1-F4 run their commands (when enabled).
  // True when the key was the window's.
  bool PreviewKey(const std::string& key);

  // Paths dropped on the window: a skin file dropped first changes the look
  // on any page (OnSkinDropped); otherwise they go to the page shown. Runs as
  // one event. Wait returns once no page has work running in the background.
  void Drop(const std::vector<std::string>& paths);
  std::function<void(const std::string&)> OnSkinDropped;
  void Wait();

  // Asked of the front end: close the window (Exit), bring it back from the tray.
  std::function<void()> OnCloseRequest;
  std::function<void()> OnRestoreRequest;
  // A remark from the registry about where changes go (a running Wine takes
  // them), or naming the values an Apply wrote over changes made outside
  // Veltrix since the page was shown, for the window's status line or the
  // CLI's events; said once.
  std::function<void(const std::string&)> OnNotice;

  // The application-wide handler: an exception escaping an event is shown as
  // an error message with an OK button, and the program carries on.
  void HandleUncaughtException(const std::exception& e);

 private:
  void PageShown(pages::PageId id);  // the page-show handler
  void ApplySequence();
  // The history entry an Apply of the current page makes, before its changes.
  history::Entry ApplyEntry() const;
  void PassOnNotice();
  void RefreshCommand();
  void HelpCommand();
  void ShowSheetOf(pages::PageId id);
  pages::PageId SheetPageId(int pc1_index) const;
  pages::PageId DiskCleanSubPage() const;

  registry::RegistrySession& reg_;
  ui::Dialogs& dialogs_;
  platform::Platform& platform_;
  ui::ControlRegistry controls_;
  ui::UiThreadQueue ui_queue_;  // outlives the pages, whose workers post to it
  std::unique_ptr<WindowControls> window_;
  std::map<pages::PageId, std::unique_ptr<pages::Page>> pages_;
  pages::PageId current_page_id_ = 0;
  std::string apply_error_text_;
  bool apply_cancelled_ = false;
  // The registry values as the page shown was loaded: Apply tells another
  // program's changes since from the user's own by it.
  registry::ReadLog page_log_;
  std::unique_ptr<history::HistoryStore> history_;
};

// Builds one object per page id: the page's own class where it has one, a
// page without cases otherwise.
std::map<pages::PageId, std::unique_ptr<pages::Page>> CreatePages(pages::PageHost& host);

}  // namespace veltrix::app
