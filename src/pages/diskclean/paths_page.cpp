/*
 * Holds the choice of where a scan looks and turns it into one string of folders. FillDriveList
 * supplies the drive rows and Load fills in their size cells, so Load has nothing to fill until
 * the rows exist. ScanLocations reads the controls afresh on each call.
 */
#include "pages/diskclean/paths_page.h"

#include "pages/shared/browse_edit.h"
#include "platform/platform.h"

namespace veltrix::pages {

namespace {

// Kilobytes, rounded, digits grouped in threes.
std::string GroupedKb(std::uint64_t bytes) {
  // Halves round up: 1535 bytes give 1 and 1536 give 2.
  const std::string digits = std::to_string(bytes / 1024 + (bytes % 1024 >= 512 ? 1 : 0));
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: 1234567 gets one with six
    // left and one with three left, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

DiskCleanPathsPage::DiskCleanPathsPage(PageHost& host) : Page(host, PageIds::DiskCleanPaths) {
  DEdit1.SetEnabled(false);
  DCheckBox1.OnChange = [this] { DEdit1.SetEnabled(DCheckBox1.Checked()); };
  MakeBrowseEdit(host, DEdit1, BrowseKind::Folder);
}

void DiskCleanPathsPage::FillDriveList(bool when_looked_at) {
  platform::System* system = Host().Platform().system;
  if (!system) return;
  // Captures the pointer by value, because the list may call this after FillDriveList has
  // returned.
  auto drive_rows = [system] {
    std::vector<ui::ListItem> rows;
    for (char letter : system->FixedDrives()) {
      rows.push_back(ui::ListItem{std::string(1, letter) + ":\\", {"", ""}, !system->IsHostRoot(letter)});
    }
    return rows;
  };
  if (when_looked_at) {
    DListView3.SetItemsSource(drive_rows);
  } else {
    DListView3.SetItems(drive_rows());
  }
}

void DiskCleanPathsPage::Load() {
  platform::System* system = Host().Platform().system;
  std::vector<ui::ListItem> rows = DListView3.Items();
  for (auto& row : rows) {
    const auto space = system && !row.caption.empty() ? system->GetDiskSpace(row.caption[0]) : std::nullopt;
    // A drive whose size cannot be read shows empty cells.
    row.sub_items = space ? std::vector<std::string>{GroupedKb(space->total), GroupedKb(space->free)}
                          : std::vector<std::string>{"", ""};
  }
  DListView3.SetItems(std::move(rows));
}

std::string DiskCleanPathsPage::ScanLocations() const {
  // The text is passed on as typed; if it is empty, ScanClick reports that no location is
  // selected.
  if (DCheckBox1.Checked()) return DEdit1.Text();
  std::string locations;
  for (const auto& row : DListView3.Items()) {
    if (!row.checked) continue;
    if (!locations.empty()) locations += ';';
    locations += row.caption;
  }
  return locations;
}

}  // namespace veltrix::pages
