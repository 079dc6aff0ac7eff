/*
 * Joins two groups of check boxes to two buttons: CheckBox21 to CheckBox31 pick registry traces
 * for BitBtn6, CheckBox32 to CheckBox34 pick folders for BitBtn19. The handlers read the boxes at
 * the click, so the choice is stored nowhere else. Tables in the source file tie each box to its
 * keys or folder by pointers to these members, so the controls must stay accessible to it.
 */
#pragma once
// The Cleanup Center: removes the current user's most-recently-used lists
// from the registry and empties the recent-documents, browser-cache and
// cookie folders, each for the boxes checked, at once when asked.
#include "pages/page.h"
#include "ui/control.h"

namespace veltrix::pages {

class CleanupPage : public Page {
 public:
  explicit CleanupPage(PageHost& host);

  // Enables CheckBox22, 25, 30 and 31 only while their key exists for the current user.
  void Load() override;

  using K = ui::ControlKind;
  ui::Control CheckBox21{*this, "CheckBox21", K::CheckBox, "Internet Explorer typed URLs"};
  ui::Control CheckBox22{*this, "CheckBox22", K::CheckBox, "ACDSee MRU folder list"};
  ui::Control CheckBox23{*this, "CheckBox23", K::CheckBox, "Windows Media Player MRU file list"};
  ui::Control CheckBox24{*this, "CheckBox24", K::CheckBox, "Search Assistant recent mask list"};
  ui::Control CheckBox25{*this, "CheckBox25", K::CheckBox, "Microsoft Paint recent file list"};
  ui::Control CheckBox31{*this, "CheckBox31", K::CheckBox, "Microsoft Wordpad recent file list"};
  ui::Control CheckBox26{*this, "CheckBox26", K::CheckBox, "MRU lists for all open and save dialogs"};
  ui::Control CheckBox27{*this, "CheckBox27", K::CheckBox, "List of recent opened docs and folders"};
  ui::Control CheckBox28{*this, "CheckBox28", K::CheckBox, "MRU list in 'Run...' command dialog"};
  ui::Control CheckBox29{*this, "CheckBox29", K::CheckBox, "History information of system tray icons"};
  ui::Control CheckBox30{*this, "CheckBox30", K::CheckBox, "WinRAR archive and dialog history"};
  ui::Control BitBtn6{*this, "BitBtn6", K::Button, "&Clean Now"};

  ui::Control CheckBox32{*this, "CheckBox32", K::CheckBox, "Shortcuts to recently opened files"};
  ui::Control CheckBox33{*this, "CheckBox33", K::CheckBox, "Internet cache and temporary files"};
  ui::Control CheckBox34{*this, "CheckBox34", K::CheckBox, "Internet cookies"};
  ui::Control BitBtn19{*this, "BitBtn19", K::Button, "Clean &Now"};

 private:
  // Deletes whole keys, except for CheckBox22, where one value goes and its key stays.
  void CleanRegistry();
  void CleanTracks();
};

}  // namespace veltrix::pages
