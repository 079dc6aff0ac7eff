#pragma once
// Page identity: every page id with its tab sheet, caption (the page's
// internal name, also its help file's name) and title. Disk Cleanup's four
// sub-pages share the Disk Cleanup sheet and have sub-sheets of their own.
#include <cstdint>
#include <span>
#include <string_view>

namespace veltrix::pages {

using PageId = std::uint16_t;

namespace PageIds {
inline constexpr PageId System = 1;
inline constexpr PageId StartMenu = 2;
inline constexpr PageId Icons = 3;
inline constexpr PageId Drives = 4;
inline constexpr PageId Explorer = 5;
inline constexpr PageId Desktop = 6;
inline constexpr PageId Logon = 7;
inline constexpr PageId InternetExplorer = 8;
inline constexpr PageId MediaPlayer = 9;
inline constexpr PageId Miscellaneous = 11;
inline constexpr PageId Uninstaller = 12;
inline constexpr PageId StartupManager = 13;
inline constexpr PageId CleanupCenter = 14;
inline constexpr PageId About = 15;
inline constexpr PageId AppPaths = 16;
inline constexpr PageId DesignerXp = 17;
inline constexpr PageId History = 18;
inline constexpr PageId Settings = 19;
inline constexpr PageId DiskCleanGeneral = 20;
inline constexpr PageId DiskCleanPaths = 21;
inline constexpr PageId DiskCleanFilters = 22;
inline constexpr PageId DiskCleanAdvanced = 23;
}  // namespace PageIds

struct PageInfo {
  PageId id;
  std::string_view sheet;        // tab sheet of the main page control pc1
  std::string_view caption;      // "misc"
  std::string_view title;        // "Miscellaneous " (empty for the about page)
  std::string_view sub_sheet;    // Disk Cleanup only: its tab in DPageControl1
  std::string_view sub_caption;  // Disk Cleanup only: that tab's caption
};

// All pages in id order.
std::span<const PageInfo> PageTable();
const PageInfo* FindPage(PageId id);
// By caption ("misc") or by id written as a number ("11"); nullptr when unknown.
const PageInfo* FindPage(std::string_view caption_or_id);
inline bool IsDiskCleanPage(PageId id) { return id >= PageIds::DiskCleanGeneral && id <= PageIds::DiskCleanAdvanced; }

}  // namespace veltrix::pages
