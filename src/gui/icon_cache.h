#pragma once
// The icons the model names (a file of the machine and an index), read
// through the platform's icon reader and kept once read.
#include <QIcon>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "platform/platform.h"
#include "ui/control.h"

namespace veltrix::gui {

class IconCache {
 public:
  void SetShell(platform::Shell* shell) { shell_ = shell; }
  // An empty icon when there is no shell, no such file or no such icon.
  QIcon Icon(const ui::IconRef& ref);
  // While a batch is open (a list's rows being filled), a file without an
  // icon is looked at once, not once per row that names it.
  void BeginBatch() { batch_ = true; }
  void EndBatch() {
    batch_ = false;
    missing_.clear();
  }

 private:
  platform::Shell* shell_ = nullptr;
  // Only icons that were found: a file may appear after a failed look.
  std::map<std::pair<std::string, int>, QIcon> found_;
  std::set<std::pair<std::string, int>> missing_;
  bool batch_ = false;
};

}  // namespace veltrix::gui
