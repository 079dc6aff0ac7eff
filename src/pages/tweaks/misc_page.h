/*
 * Declares a page whose state is held entirely in its controls. Load fills them from the registry,
 * Apply writes them back and Defaults resets them without saving. Each control is handed the page
 * it belongs to when it is constructed.
 */
#pragma once
// The Miscellaneous page: the current user's Explorer, system and network
// policy flags, the low-disk-space warning, CD autorun, the shutdown button on
// the Welcome screen and the menu show delay.
#include "pages/page.h"
#include "ui/control.h"

namespace veltrix::pages {

class MiscPage : public Page {
 public:
  explicit MiscPage(PageHost& host);

  void Load() override;
  void Apply() override;
  void Defaults() override;

  using K = ui::ControlKind;
  ui::Control GroupBox3{*this, "GroupBox3", K::GroupBox, "Security Settings"};
  // The check boxes have to stay public: the policy table in the source file takes pointers to
  // these members from outside the class.
  ui::Control CheckBox11{*this, "CheckBox11", K::CheckBox, "Hide File menu in Explorer"};
  ui::Control CheckBox12{*this, "CheckBox12", K::CheckBox, "Hide all drives but C:"};
  ui::Control CheckBox13{*this, "CheckBox13", K::CheckBox, "Disable context menu for Taskbar"};
  ui::Control CheckBox14{*this, "CheckBox14", K::CheckBox, "Disable right-click menu of Explorer"};
  ui::Control CheckBox15{*this, "CheckBox15", K::CheckBox, "Disable Registry editing tools "};
  ui::Control CheckBox16{*this, "CheckBox16", K::CheckBox, "Disable Task Manager"};
  ui::Control CheckBox17{*this, "CheckBox17", K::CheckBox, "Disable file sharing"};
  ui::Control CheckBox18{*this, "CheckBox18", K::CheckBox, "Disable printer sharing"};
  ui::Control CheckBox19{*this, "CheckBox19", K::CheckBox, "Disable \"Display Settings\" icon"};
  ui::Control GroupBox1{*this, "GroupBox1", K::GroupBox, "Other Settings"};
  ui::Control CheckBox3{*this, "CheckBox3", K::CheckBox, "Don't Check for Low DiskSpace"};
  // Stored inverted, as AutoRun 0 when checked.
  ui::Control CheckBox4{*this, "CheckBox4", K::CheckBox, "Turn off CD autorun"};
  ui::Control CheckBox5{*this, "CheckBox5", K::CheckBox, "Show shutdown button on Welcome"};
  // Limited to 0 through 5000 by the constructor and stored as decimal text.
  ui::Control SpinEdit1{*this, "SpinEdit1", K::SpinEdit, "&Menu show delay:"};
};

}  // namespace veltrix::pages
