/*
 * Drives the main window: it ties buttons, menu items, shortcut keys and tab changes to the pages
 * behind them. A tab change leads through PageShown to LoadPage, which refreshes the registry
 * backend, clears the read log and lets the page fill its controls. Commands pass through
 * RunCommand, which acts on the page in current_page_id_, so that field must be set before a
 * command can find its page. Applying runs as one recorded step, whose errors, notices and
 * overwritten values are then reported to the user.
 */
#include "app/form_model.h"

#include <algorithm>
#include <array>

#include "app/navigation.h"
#include "history/recorded_step.h"
#include "platform/platform.h"
#include "platform/registry/registry_session.h"
#include "routines/routines.h"
#include "ui/dialogs.h"

namespace veltrix::app {

namespace {
using pages::PageId;
using namespace pages::PageIds;

constexpr std::string_view kApplied = "Changes applied successfully.";
constexpr std::string_view kOverwritten =
    "These values had been changed outside Veltrix since the page was shown; your changes replaced them: ";
constexpr std::string_view kSkinExtension = "skn";

// Lists that a page's Load builds only when empty; Refresh empties them first.
struct RefreshList {
  PageId page;
  std::string_view control;
};
constexpr std::array<RefreshList, 2> kRefreshLists = {{{Uninstaller, "ListBox2"}, {Settings, "SkinsBox"}}};

// Pages whose Load starts by switching off the commands they do not support.
struct CommandState {
  PageId page;
  bool defaults, refresh, apply;
};
// Columns are defaults, refresh, apply. A page not listed keeps all three commands on, as
// PageShown sets them before loading.
constexpr std::array<CommandState, 11> kCommandStates = {{
    {Uninstaller, false, true, true},
    {StartupManager, false, true, true},
    {CleanupCenter, false, true, false},
    {About, false, false, false},
    {AppPaths, false, true, true},
    {DesignerXp, false, true, false},
    {History, false, true, false},
    {DiskCleanGeneral, false, false, false},
    {DiskCleanPaths, false, true, false},
    {DiskCleanFilters, true, false, false},
    {DiskCleanAdvanced, true, false, false},
}};

// The shortcut key of each command.
struct Shortcut {
  std::string_view key;
  PageCommand command;
};
constexpr std::array<Shortcut, 4> kShortcuts = {{{"F1", PageCommand::Help},
                                                 {"F2", PageCommand::Apply},
                                                 {"F3", PageCommand::Refresh},
                                                 {"F4", PageCommand::Defaults}}};
}  // namespace

FormModel::FormModel(registry::RegistrySession& reg, ui::Dialogs& dialogs, platform::Platform& platform)
    : reg_(reg), dialogs_(dialogs), platform_(platform) {
  // The session is given a pointer to a member of this object, so the destructor has to take it
  // back.
  reg_.UseReadLog(&page_log_);
  controls_.SetErrorHandler([this](const std::exception& e) { HandleUncaughtException(e); });
  window_ = std::make_unique<WindowControls>(controls_);
  pages_ = CreatePages(*this);

  auto& w = *window_;
  w.pc1.OnChange = [this] {
    PageId id = SheetPageId(window_->pc1.ItemIndex());
    // The sheet lookup gives the first sub-page for Disk Cleanup, so the id is replaced by that of
    // the selected tab. An id of 0 means no page matches and nothing is loaded.
    if (pages::IsDiskCleanPage(id)) id = DiskCleanSubPage();
    if (id != 0) PageShown(id);
  };
  w.DPageControl1.OnChange = [this] {
    // The sub-page's show handler runs only while Disk Cleanup is in view.
    if (window_->pc1.ItemIndex() >= 0 && pages::IsDiskCleanPage(SheetPageId(window_->pc1.ItemIndex())))
      PageShown(DiskCleanSubPage());
  };

  auto command = [this](PageCommand c) { return [this, c] { RunCommand(c); }; };
  w.BitBtn7.OnClick = w.Contents1.OnClick = w.Help2.OnClick = w.bbContents.OnClick = command(PageCommand::Help);
  w.BitBtn5.OnClick = w.Apply1.OnClick = command(PageCommand::Apply);
  w.BitBtn10.OnClick = w.Refresh1.OnClick = command(PageCommand::Refresh);
  w.BitBtn9.OnClick = w.Defaults1.OnClick = command(PageCommand::Defaults);
  auto close = [this] {
    // The callback is tested at the click, not here, so it may be set after construction or left
    // unset.
    if (OnCloseRequest) OnCloseRequest();
  };
  w.BitBtn8.OnClick = w.Exit1.OnClick = w.CloseVeltrix1.OnClick = close;
  w.ShowVeltrix1.OnClick = [this] {
    if (OnRestoreRequest) OnRestoreRequest();
  };
  w.About2.OnClick = [this] {
    if (OnRestoreRequest) OnRestoreRequest();
    ShowPage(About);
  };
  w.Alwaysontop1.SetAutoCheck(true);

  for (const auto& item : NavigationItems()) {
    for (auto name : {item.menu_item, item.bar_item}) {
      // Names without a control are skipped. Passing false keeps the Disk Cleanup tab that was
      // last selected. The id is copied into the handler because the loop variable does not
      // outlive the loop.
      if (auto* c = controls_.Find(name)) c->OnClick = [this, id = item.target] { ShowPage(id, false); };
    }
  }
}

FormModel::~FormModel() { reg_.UseReadLog(nullptr); }

pages::Page* FormModel::PageOf(PageId id) const {
  auto it = pages_.find(id);
  return it == pages_.end() ? nullptr : it->second.get();
}

PageId FormModel::DiskCleanSubPage() const {
  // Relies on the Disk Cleanup ids being consecutive and in tab order: tab 2 gives
  // DiskCleanGeneral + 2. A negative index, with no tab selected, counts as the first tab.
  return static_cast<PageId>(DiskCleanGeneral + std::max(0, window_->DPageControl1.ItemIndex()));
}

// Matches the tab's caption against the page table's sheet names, and gives 0 for an index out of
// range or a caption without a page.
PageId FormModel::SheetPageId(int pc1_index) const {
  const auto& items = window_->pc1.Items();
  if (pc1_index < 0 || pc1_index >= static_cast<int>(items.size())) return 0;
  const std::string& sheet = items[static_cast<std::size_t>(pc1_index)].caption;
  for (const auto& page : pages::PageTable()) {
    if (page.sheet == sheet) return page.id;  // Disk Cleanup: its first sub-page
  }
  return 0;
}

std::vector<ui::Control*> FormModel::ShownPageControls() const {
  std::vector<ui::Control*> out;
  PageId shown = SheetPageId(window_->pc1.ItemIndex());
  if (shown == 0) return out;
  for (const auto& [id, page] : pages_) {
    // The Disk Cleanup sub-pages share one sheet, so when any of them is shown the controls of all
    // of them are collected.
    if (id == shown || (pages::IsDiskCleanPage(id) && pages::IsDiskCleanPage(shown)))
      out.insert(out.end(), page->Members().begin(), page->Members().end());
  }
  return out;
}

// Only moves the tab selection; loading the page is left to the OnChange handler set in the
// constructor. An unknown id changes nothing.
void FormModel::ShowSheetOf(PageId id) {
  const auto* info = pages::FindPage(id);
  if (!info) return;
  const auto& items = window_->pc1.Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].caption == info->sheet) window_->pc1.SetItemIndex(static_cast<int>(i));
  }
}

void FormModel::ShowPage(PageId id, bool select_sub_page) {
  controls_.RunEvent([&] {
    if (!pages::FindPage(id)) return;
    // The sub-page is chosen before the sheet, because the sheet's handler asks DiskCleanSubPage
    // which page to load. In the other order it would find the previously selected tab.
    if (pages::IsDiskCleanPage(id) && select_sub_page) window_->DPageControl1.SetItemIndex(id - DiskCleanGeneral);
    ShowSheetOf(id);
  });
}

void FormModel::PageShown(PageId id) {
  // Sheets follow the page shown, for views that show one sheet at a time.
  const auto* info = pages::FindPage(id);
  for (const auto& sheet : window_->Sheets) {
    // These sheets belong to the inner Disk Cleanup tabs and must not be hidden by a comparison
    // with the outer sheet's name.
    if (sheet->Name().starts_with("DTabSheet")) continue;
    sheet->SetVisible(info && sheet->Name() == info->sheet);
  }
  current_page_id_ = id;
  // Everything is switched on first because LoadPage adjusts only the pages in its table; any
  // other page would inherit the previous page's disabled commands.
  EnablePageCommands(true, true, true);
  LoadPage(id);
}

// Button and menu item must change together: the user sees both, while CommandEnabled asks only
// the menu item.
void FormModel::EnablePageCommands(bool defaults, bool refresh, bool apply) {
  auto& w = *window_;
  w.BitBtn9.SetEnabled(defaults);
  w.Defaults1.SetEnabled(defaults);
  w.BitBtn10.SetEnabled(refresh);
  w.Refresh1.SetEnabled(refresh);
  w.BitBtn5.SetEnabled(apply);
  w.Apply1.SetEnabled(apply);
}

void FormModel::LoadPage(PageId id) {
  for (const auto& state : kCommandStates) {
    if (state.page == id) EnablePageCommands(state.defaults, state.refresh, state.apply);
  }
  reg_.Backend().Refresh();  // a page never shows values older than the registry's files
  PassOnNotice();
  // What Load reads and puts into the controls is what the user sees: the
  // user's changes and other programs' are told apart from it.
  page_log_.Clear();
  pages::Page* page = PageOf(id);
  if (!page) return;
  // The destructor marks the page as shown when the function is left, so this happens even if Load
  // throws partway.
  struct MarkShown {
    pages::Page& page;
    ~MarkShown() { page.MarkShown(); }
  } mark{*page};
  page->Load();
}

void FormModel::PassOnNotice() {
  const std::string notice = reg_.Backend().TakeNotice();
  if (!notice.empty() && OnNotice) OnNotice(notice);
  // The history's notice is taken only when there is a listener; otherwise it stays with the
  // store.
  if (!history_ || !OnNotice) return;
  if (const std::string said = history_->TakeNotice(); !said.empty()) OnNotice(said);
}

void FormModel::KeepHistoryIn(const std::string& path) {
  // Without file access history_ stays null, and ApplySequence then passes a null history to the
  // recorded step.
  if (platform_.files) history_ = std::make_unique<history::HistoryStore>(*platform_.files, path);
}

history::Entry FormModel::ApplyEntry() const {
  history::Entry entry;
  const auto* info = pages::FindPage(current_page_id_);
  // A page missing from the table is recorded under its number, so id 7 would become "7".
  entry.page = info ? std::string(info->caption) : std::to_string(current_page_id_);
  entry.action = "apply";
  return entry;
}

void FormModel::ApplyPage(PageId id) {
  if (auto* page = PageOf(id)) page->Apply();
}

void FormModel::DefaultPage(PageId id) {
  if (auto* page = PageOf(id)) page->Defaults();
}

bool FormModel::CommandEnabled(PageCommand command) const {
  // The menu item carries the command's shortcut: a disabled item disables its key.
  switch (command) {
    case PageCommand::Help: return window_->Contents1.Enabled();
    case PageCommand::Apply: return window_->Apply1.Enabled();
    case PageCommand::Refresh: return window_->Refresh1.Enabled();
    case PageCommand::Defaults: return window_->Defaults1.Enabled();
  }
  return false;
}

void FormModel::RunCommand(PageCommand command) {
  controls_.RunEvent([&] {
    // Checked here as well as in the controls, since a shortcut key arrives through PreviewKey
    // without passing a button or menu item.
    if (!CommandEnabled(command)) return;
    switch (command) {
      case PageCommand::Help: HelpCommand(); break;
      case PageCommand::Apply: ApplySequence(); break;
      case PageCommand::Refresh: RefreshCommand(); break;
      case PageCommand::Defaults: DefaultPage(current_page_id_); break;
    }
  });
}

bool FormModel::PreviewKey(const std::string& key) {
  for (const auto& s : kShortcuts) {
    if (s.key == key) {
      RunCommand(s.command);
      // A known key counts as handled even if its command is disabled and RunCommand did nothing.
      return true;
    }
  }
  return false;
}

void FormModel::ApplySequence() {
  // Cleared first so that an error or cancellation from an earlier apply cannot decide this one's
  // outcome.
  apply_error_text_.clear();
  apply_cancelled_ = false;
  // Values are compared with the registry's files as they are now: a value
  // another program changed since the page was shown keeps that change
  // unless the user changed it too.
  reg_.Backend().Refresh();
  // The page's changes go out as one step at its end (one save of each hive,
  // one import into a running Wine, rather than one per key).
  const history::StepResult step = history::RunRecordedStep(reg_, history_.get(), ApplyEntry(), [this] {
    // The scope must enclose the whole ApplyPage call, as the intent holds only while this object
    // lives.
    registry::IntentScope unchanged(reg_, registry::WriteIntent::Kept);
    ApplyPage(current_page_id_);
  });
  // An error from the step replaces any text already set during the apply; a save error is used
  // only when no other text is there, so the user sees one cause.
  if (!step.error.empty()) apply_error_text_ = std::string(registry::kRegistryWriteError) + step.error;
  if (!step.save_error.empty() && apply_error_text_.empty())
    apply_error_text_ = std::string(registry::kRegistryWriteError) + step.save_error;
  PassOnNotice();
  if (const auto names = reg_.TakeOverwritten(); !names.empty() && OnNotice) {
    std::string text(kOverwritten);
    // Names are joined with commas, so A and B end the notice as "A, B.".
    for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + registry::ShownValueName(names[i]);
    OnNotice(text + ".");
  }
  // A cancelled apply without an error reloads the page and shows no message box. If there is an
  // error, cancelling does not hide it and the code goes on to the error box.
  if (apply_cancelled_ && apply_error_text_.empty()) {
    LoadPage(current_page_id_);  // the page shows what the registry holds now
    return;
  }
  if (!apply_error_text_.empty()) {
    ui::ShowMessageBox(dialogs_, apply_error_text_, ui::MessageKind::Error, ui::MessageButtons::Ok);
  } else {
    ui::ShowMessageBox(dialogs_, std::string(kApplied), ui::MessageKind::Information, ui::MessageButtons::Ok);
  }
}

void FormModel::RefreshCommand() {
  for (const auto& list : kRefreshLists) {
    // Clearing has to precede LoadPage, or the filled list would be taken as already built and
    // keep its old items.
    if (list.page != current_page_id_) continue;
    if (auto* c = controls_.Find(list.control)) c->ClearItems();
  }
  LoadPage(current_page_id_);
}

void FormModel::HelpCommand() {
  if (!platform_.shell) return;
  const auto* info = pages::FindPage(current_page_id_);
  const std::string folder = platform_.exe_dir + "\\Help\\";
  std::string path = folder + std::string(info ? info->caption : "") + ".html";
  // Falls back to the index when the page is unknown or its help file is not found. Without file
  // access the page's own path is launched unchecked.
  if (!info || (platform_.files && !platform_.files->Attributes(path))) path = folder + "index.html";
  platform_.shell->Launch(platform::LaunchRequest{"open", path, ""});
}

void FormModel::Drop(const std::vector<std::string>& paths) {
  controls_.RunEvent([&] {
    // Only the first path decides: a skin listed after another file goes to the current page with
    // the rest. A leading skin never reaches the page, even when no skin handler is set.
    if (!paths.empty() && routines::HasExtension(paths.front(), kSkinExtension)) {
      if (OnSkinDropped) OnSkinDropped(paths.front());  // the other paths are ignored
      return;
    }
    if (auto* page = PageOf(current_page_id_)) page->Drop(paths);
  });
}

void FormModel::Wait() {
  // Waits on all pages in turn, not just the current one, since a page left earlier may still have
  // work running.
  for (auto& [id, page] : pages_) page->Wait();
}

// Installed in the constructor as the controls' error handler, so an exception passed to it ends
// in a message box.
void FormModel::HandleUncaughtException(const std::exception& e) {
  ui::ShowMessageBox(dialogs_, e.what(), ui::MessageKind::Error, ui::MessageButtons::Ok);
}

}  // namespace veltrix::app
