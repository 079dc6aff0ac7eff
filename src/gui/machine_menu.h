#pragma once
// The Veltrix menu's list of machines: every Wine prefix found on the
// computer, filled afresh each time the menu opens, the current one checked
// and those Wine is running on marked.
#include <QMenu>
#include <filesystem>
#include <functional>
#include <vector>

#include "open/open_machine.h"

namespace veltrix::gui {

class MachineMenu {
 public:
  using Find = std::function<std::vector<open::FoundMachine>()>;
  using Choose = std::function<void(const std::filesystem::path&)>;

  // Fills `menu` from `find` whenever it is about to show; `choose` gets the
  // folder picked, while the menu is still delivering the click.
  MachineMenu(QMenu* menu, Find find, Choose choose);

  void SetCurrent(const std::filesystem::path& dir) { current_ = dir; }
  // Lists the machines now (the menu does it when it opens).
  void Fill();

 private:
  QMenu* menu_;
  Find find_;
  Choose choose_;
  std::filesystem::path current_;
};

// True when both name the same folder.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace veltrix::gui
