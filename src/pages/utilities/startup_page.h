#pragma once
// The Start-Up Manager: every value of the ten Run-type keys as one row of an
// in-memory list (name, command, location) that the user edits; Apply makes
// the keys hold what the list holds.
#include <cstddef>
#include <set>
#include <string>
#include <utility>

#include "pages/page.h"
#include "pages/shared/list_editors.h"
#include "pages/shared/shown_keys.h"
#include "ui/control.h"

namespace veltrix::pages {

class StartupPage : public Page {
 public:
  explicit StartupPage(PageHost& host);

  void Load() override;
  void Apply() override;

  using K = ui::ControlKind;
  // Rows: caption = value name, sub-items = command, location text.
  ui::Control ListView3{*this, "ListView3", K::ListView};
  ui::Control Ledit16{*this, "Ledit16", K::Edit, "&Name:"};
  ui::Control Ledit17{*this, "Ledit17", K::Edit, "&Command:"};
  ui::Control ComboBox3{*this, "ComboBox3", K::ComboBox, "&Load from:"};
  ui::Control BitBtn14{*this, "BitBtn14", K::Button, "Add ite&m"};
  ui::Control BitBtn15{*this, "BitBtn15", K::Button, "D&elete"};

 private:
  // The Run keys of every location that holds one.
  std::vector<ShownKey> RunKeys(registry::RegistrySession& reg) const;

  RowEditors editors_{Host(), ListView3, {{&Ledit16, 0}, {&Ledit17, 1}, {&ComboBox3, 2}}, &BitBtn15};

  // The values this page knows to be in the keys: those it loaded and those
  // it wrote since. Apply removes only these when the list no longer holds
  // them, so a value the list never showed (not text) survives.
  using ValueId = std::pair<std::size_t, std::string>;  // location index, value name
  struct ValueIdLess {
    bool operator()(const ValueId& a, const ValueId& b) const;
  };
  std::set<ValueId, ValueIdLess> known_;
  ShownKeys shown_;  // the keys as the list shows them
};

}  // namespace veltrix::pages
