#pragma once
// Disk Cleanup's Filters sub-page: the list of file-name masks a scan looks
// for, with its add, edit and delete commands; "&Defaults" brings back the
// stored default set.
#include <optional>
#include <vector>

#include "pages/page.h"
#include "ui/control.h"

namespace veltrix::pages {

class DiskCleanFiltersPage : public Page {
 public:
  explicit DiskCleanFiltersPage(PageHost& host);

  // Captures the default set the first time the sub-page is shown.
  void Load() override;
  void Defaults() override;

  // The user's list, read at start-up and stored when the program ends.
  void LoadUserFilters();
  void SaveUserFilters();
  void AtLifeStep(LifeStep step, const LifeFacts& /*facts*/) override {
    if (step == LifeStep::RestoreLists) LoadUserFilters();
    if (step == LifeStep::StoreLists) SaveUserFilters();
  }
  // The checked rows' masks joined by ";", empty masks left out.
  std::string EnabledMasks() const;

  using K = ui::ControlKind;
  ui::Control DListView2{*this, "DListView2", K::ListView};
  ui::Control DBitBtn1{*this, "DBitBtn1", K::Button, "Add &New"};
  ui::Control DBitBtn2{*this, "DBitBtn2", K::Button, "&Edit"};
  ui::Control DBitBtn3{*this, "DBitBtn3", K::Button, "De&lete"};

 private:
  void AddFilter();
  void EditFilter();
  void DeleteFilter();

  // The list as restored at start; nullopt before LoadUserFilters.
  std::optional<std::vector<ui::ListItem>> restored_;
};

}  // namespace veltrix::pages
