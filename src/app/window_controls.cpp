/*
 * Completes the main window's controls when the group is constructed. Members declared in the
 * class exist before the constructor body runs; the body gives the command bar its hints, then
 * builds sheets, section menus and navigation items from their tables. Make creates each of these
 * controls in this group, and the vectors own them, while other code finds them by name in the
 * registry. The item lists handed to the page controls and the buttons bar carry the same names as
 * the controls built beside them.
 */
#include "app/window_controls.h"

#include <string>

#include "app/navigation.h"
#include "pages/page_table.h"

namespace veltrix::app {

namespace {
std::unique_ptr<ui::Control> Make(ui::ControlGroup& group, std::string_view name, ui::ControlKind kind,
                                  std::string_view caption) {
  return std::make_unique<ui::Control>(group, std::string(name), kind, std::string(caption));
}
}  // namespace

WindowControls::WindowControls(ui::ControlRegistry& registry) : ui::ControlGroup(registry) {
  BitBtn7.SetHint("Open help documentation\nShortcut: F1");
  BitBtn9.SetHint("Load default settings on current page\nShortcut: F4");
  BitBtn10.SetHint("Load currently applied settings on this page\nShortcut: F3");
  BitBtn5.SetHint("Apply changes on current page\nShortcut: F2");
  BitBtn8.SetHint("Close Veltrix");

  std::vector<ui::ListItem> sheets;
  std::vector<ui::ListItem> sub_sheets;
  for (const auto& page : pages::PageTable()) {
    // Runs before the duplicate check below, so a page whose sheet already exists still adds its
    // own tab.
    if (!page.sub_sheet.empty()) {
      Sheets.push_back(Make(*this, page.sub_sheet, K::Page, page.sub_caption));
      sub_sheets.push_back(ui::ListItem{std::string(page.sub_sheet), {std::string(page.sub_caption)}, false});
    }
    if (registry.Find(page.sheet)) continue;  // the Disk Cleanup sheet serves four ids
    Sheets.push_back(Make(*this, page.sheet, K::Page, page.caption));
    // Main sheets start hidden, and pc1 gets no item index here; the tabs of DPageControl1 are not
    // hidden and its first one is selected.
    Sheets.back()->SetVisible(false);
    sheets.push_back(
        ui::ListItem{std::string(page.sheet), {std::string(page.caption), std::string(page.title)}, false});
  }
  pc1.SetItems(std::move(sheets));
  DPageControl1.SetItems(std::move(sub_sheets));
  DPageControl1.SetItemIndex(0);

  std::vector<ui::ListItem> sections;
  for (std::size_t i = 0; i < std::size(ButtonBarSections); ++i) {
    sections.push_back(ui::ListItem{std::string(ButtonBarSections[i]), {}, false});
    // The app:: prefix is needed because the member vector SectionMenus hides the table of that
    // name. Both tables are read with one index, so they must keep the same order and length.
    SectionMenus.push_back(Make(*this, app::SectionMenus[i], K::MenuItem, ButtonBarSections[i]));
  }
  ButtonBar.SetItems(std::move(sections));
  ButtonBar.SetItemIndex(0);

  for (const auto& item : NavigationItems()) {
    NavigationControls.push_back(Make(*this, item.menu_item, K::MenuItem, item.menu_caption));
    NavigationControls.push_back(Make(*this, item.bar_item, K::Button, item.bar_caption));
  }
  // No member exists for this button, so it is looked up by name, after the loop above has added
  // the navigation controls; without a match the hint is skipped.
  if (auto* settings = registry.Find("SettingsBtn"))
    settings->SetHint("Open Veltrix settings page, where you can:\nchange look, specify preferences, etc.");
}

}  // namespace veltrix::app
