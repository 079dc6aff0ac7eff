/*
 * Keeps the editable masks in one list control and hands the checked ones to a scan as a single
 * string. The control starts with the built-in rows; Load stores its rows as the default set if
 * that key is missing, and Defaults reads the set back. The user's own list has its own key, read
 * and written at separate life steps. The three buttons change only the control, so an edit
 * reaches the user's key when that list is saved.
 */
#include "pages/diskclean/filters_page.h"

#include "pages/diskclean/filter_list.h"
#include "platform/registry/key_paths.h"
#include "platform/registry/registry_session.h"
#include "ui/dialogs.h"

namespace veltrix::pages {

using namespace diskclean;

namespace {
constexpr std::string_view kNewCaption = "New filter";
constexpr std::string_view kEditCaption = "Edit filter";
constexpr std::string_view kDescriptionPrompt = "Enter description for:  ";
constexpr std::string_view kDeleteQuestion = "Are you sure to delete selected item?";
}  // namespace

DiskCleanFiltersPage::DiskCleanFiltersPage(PageHost& host) : Page(host, PageIds::DiskCleanFilters) {
  DListView2.SetItems(BuiltInFilters());
  DBitBtn1.OnClick = [this] { AddFilter(); };
  DBitBtn2.OnClick = [this] { EditFilter(); };
  DBitBtn3.OnClick = [this] { DeleteFilter(); };
}

void DiskCleanFiltersPage::Load() {
  auto& reg = Host().Registry();
  reg.SetRootKey(registry::Root::CurrentUser);
  // The test is for the key, not its content: once it exists, later edits to the list no longer
  // alter the default set.
  if (!reg.KeyExists(std::string(registry::ProductKey) + std::string(DefaultFiltersKey)))
    SaveFilterList(reg, DListView2, DefaultFiltersKey);
}

void DiskCleanFiltersPage::Defaults() { LoadFilterList(Host().Registry(), DListView2, DefaultFiltersKey); }

void DiskCleanFiltersPage::LoadUserFilters() {
  LoadFilterList(Host().Registry(), DListView2, UserFiltersKey);
  // Taken from the control after loading, so it holds the built-in rows when nothing was stored,
  // and leaving those unedited stores nothing.
  restored_ = DListView2.Items();
}

void DiskCleanFiltersPage::SaveUserFilters() {
  // A list the user did not change since it was restored is not stored: a
  // list another copy of Veltrix stored meanwhile stays.
  if (restored_ && DListView2.Items() == *restored_) return;
  // Also reached when LoadUserFilters has not run, as there is then no copy to compare with.
  SaveFilterList(Host().Registry(), DListView2, UserFiltersKey);
}

std::string DiskCleanFiltersPage::EnabledMasks() const {
  // Rows "*.tmp" checked, "*.bak" unchecked and "*.old" checked give "*.tmp;*.old". An empty
  // result makes StartScan refuse to scan.
  std::string masks;
  for (const auto& row : DListView2.Items()) {
    if (!row.checked || row.caption.empty()) continue;
    if (!masks.empty()) masks += ';';
    masks += row.caption;
  }
  return masks;
}

void DiskCleanFiltersPage::AddFilter() {
  auto& dialogs = Host().Dialogs();
  const auto mask = dialogs.InputBox(std::string(kNewCaption), "Enter type for new filter:", "");
  if (!mask) return;
  const auto description = dialogs.InputBox(std::string(kNewCaption), std::string(kDescriptionPrompt) + *mask, "");
  if (!description) return;
  DListView2.AddItem(FilterRow(*mask, *description));
}

void DiskCleanFiltersPage::EditFilter() {
  const int index = DListView2.ItemIndex();
  if (index < 0) return;
  // A copy, so the old texts and check mark do not depend on the control while the two dialogs are
  // open.
  const ui::ListItem row = DListView2.Items()[static_cast<std::size_t>(index)];
  auto& dialogs = Host().Dialogs();
  const auto mask = dialogs.InputBox(std::string(kEditCaption), "Enter type for filter:", row.caption);
  if (!mask) return;
  const auto description = dialogs.InputBox(std::string(kEditCaption), std::string(kDescriptionPrompt) + *mask,
                                            row.sub_items.empty() ? "" : row.sub_items[0]);
  if (!description) return;
  auto rows = DListView2.Items();
  // The old check mark is passed on explicitly, because FilterRow would otherwise enable a row the
  // user had switched off.
  rows[static_cast<std::size_t>(index)] = FilterRow(*mask, *description, row.checked);
  DListView2.SetItems(std::move(rows));
}

void DiskCleanFiltersPage::DeleteFilter() {
  const int index = DListView2.ItemIndex();
  if (index < 0) return;
  if (ui::ShowMessageBox(Host().Dialogs(), std::string(kDeleteQuestion), ui::MessageKind::Warning,
                         ui::MessageButtons::YesNo) != ui::MessageResult::Yes)
    return;
  DListView2.RemoveItems({index});
}

}  // namespace veltrix::pages
