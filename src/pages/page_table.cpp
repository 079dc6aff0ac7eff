/*
 * Holds the fixed table of pages and finds rows in it by id or by text. Both lookups walk the
 * table from the front and return a pointer into it, so a result stays valid for the whole run and
 * is not the caller's to free. The text lookup tries a number first and hands it to the id lookup;
 * other text is compared with the captions.
 */
#include "pages/page_table.h"

#include <array>
#include <charconv>

namespace veltrix::pages {

namespace {
constexpr std::array<PageInfo, 22> kPages = {{
    {PageIds::System, "TabSheet2", "system", "System ", "", ""},
    {PageIds::StartMenu, "TabSheet5", "startmenu", "Start Menu ", "", ""},
    {PageIds::Icons, "TabSheet11", "icons", "Icons ", "", ""},
    {PageIds::Drives, "TabSheet13", "drives", "Drives ", "", ""},
    {PageIds::Explorer, "TabSheet14", "explorer", "Explorer ", "", ""},
    {PageIds::Desktop, "TabSheet4", "desktop", "Desktop ", "", ""},
    {PageIds::Logon, "TabSheet9", "logon", "Logon ", "", ""},
    {PageIds::InternetExplorer, "TabSheet1", "ie", "Internet Explorer ", "", ""},
    {PageIds::MediaPlayer, "TabSheet8", "mp", "Media Player ", "", ""},
    {PageIds::Miscellaneous, "TabSheet10", "misc", "Miscellaneous ", "", ""},
    {PageIds::Uninstaller, "TabSheet15", "uninstaller", "Uninstaller ", "", ""},
    {PageIds::StartupManager, "TabSheet16", "startup", "Start-Up Manager ", "", ""},
    {PageIds::CleanupCenter, "TabSheet17", "cleanup", "Cleanup Center ", "", ""},
    {PageIds::About, "TabSheet7", "index", "", "", ""},
    {PageIds::AppPaths, "TabSheet18", "apppaths", "App Paths ", "", ""},
    {PageIds::DesignerXp, "TabSheet19", "designerxp", "Designer XP ", "", ""},
    {PageIds::History, "HistorySheet", "history", "History", "", ""},
    {PageIds::Settings, "SettingsSheet", "settings", "Settings ", "", ""},
    {PageIds::DiskCleanGeneral, "TabSheet3", "diskclean", "Disk Cleanup ", "DTabSheet1", "&General"},
    {PageIds::DiskCleanPaths, "TabSheet3", "diskclean", "Disk Cleanup ", "DTabSheet2", "&Paths"},
    {PageIds::DiskCleanFilters, "TabSheet3", "diskclean", "Disk Cleanup ", "DTabSheet3", "&Filters"},
    {PageIds::DiskCleanAdvanced, "TabSheet3", "diskclean", "Disk Cleanup ", "DTabSheet4", "Ad&vanced"},
}};
}  // namespace

std::span<const PageInfo> PageTable() { return kPages; }

// Page::Info dereferences this result unchecked, so an id given to a Page needs a row in the
// table.
const PageInfo* FindPage(PageId id) {
  for (const auto& p : kPages) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

const PageInfo* FindPage(std::string_view caption_or_id) {
  unsigned n = 0;
  auto [end, ec] = std::from_chars(caption_or_id.data(), caption_or_id.data() + caption_or_id.size(), n);
  // The number must use up the whole text: "11" finds Miscellaneous, "11x" is compared as a
  // caption. The range check comes before the cast because 65547 would otherwise wrap to 11.
  if (ec == std::errc() && end == caption_or_id.data() + caption_or_id.size())
    return n <= 0xFFFF ? FindPage(static_cast<PageId>(n)) : nullptr;
  // A caption names the sheet: "diskclean" is the Disk Cleanup page as a whole.
  for (const auto& p : kPages) {
    // The match is exact, including case. Four rows share "diskclean"; the first one, General, is
    // returned.
    if (p.caption == caption_or_id) return &p;
  }
  return nullptr;
}

}  // namespace veltrix::pages
