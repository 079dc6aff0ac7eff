// The Cleanup Center's folder half on a real machine folder: links planted in
// the folders it empties lead nowhere outside them.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/form_model.h"
#include "machine/machine_platform.h"
#include "platform/registry/registry_session.h"
#include "support/temp_folder.h"
#include "ui/control.h"
#include "ui/queued_dialogs.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;

// Plants links at three places in one shell folder, makes a second folder a link itself, and lets
// the page empty both and a third. What lies behind the links must survive.
TEST(CleanupTracks, EmptyingTheShellFoldersNeverFollowsALinkOutOfThem) {
  TempFolder tmp;
  auto machine = machine::MachinePlatform::Open(tmp / "machine");
  platform::Platform platform = machine->View();
  registry::RegistrySession reg(machine->Registry());
  ui::QueuedDialogs dialogs;
  app::FormModel form(reg, dialogs, platform);
  // The shell gives a Windows path; ToHost turns it into the folder on this machine, where files
  // and links can be planted.
  auto host = [&](int csidl) { return machine->Paths().ToHost(platform.shell->SpecialFolder(csidl, true)); };
  const fs::path recent = host(8), cache = host(32), cookies = host(33);

  const auto outside = tmp.Write("outside/keep.txt", "mine");
  tmp.Write("outside/deeper/keep2.txt", "mine too");
  tmp.Write("elsewhere/page.html", "cached elsewhere");
  fs::create_directories(recent / "sub");
  tmp.Write(recent / "a.lnk", "x");
  tmp.Write(recent / "sub" / "b.lnk", "x");
  fs::create_directory_symlink(tmp / "outside", recent / "to-folder");
  fs::create_symlink(outside, recent / "to-file");
  // This link sits one level down, so a check made just on the top folder's entries would miss it.
  fs::create_directory_symlink(tmp / "outside", recent / "sub" / "deep-link");
  // A shell folder that is itself a link is not emptied.
  fs::remove_all(cache);
  fs::create_directory_symlink(tmp / "elsewhere", cache);
  tmp.Write(cookies / "c.txt", "cookie");

  form.ShowPage(14);
  // The boxes select what the button empties, so they must be checked before the click.
  for (const char* box : {"CheckBox32", "CheckBox33", "CheckBox34"}) form.Controls().Find(box)->SetChecked(true);
  form.Controls().Find("BitBtn19")->Click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Selected tracks(s) removed.");

  EXPECT_FALSE(fs::exists(recent / "a.lnk"));
  EXPECT_FALSE(fs::exists(recent / "sub" / "b.lnk"));
  // The link itself is looked at here. exists would follow it and also be false for a link left
  // behind with its target deleted.
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(recent / "to-file")));
  // The subfolder stays, although the files in it are removed.
  EXPECT_TRUE(fs::is_directory(recent / "sub"));
  EXPECT_FALSE(fs::exists(cookies / "c.txt"));
  for (const char* kept : {"outside/keep.txt", "outside/deeper/keep2.txt", "elsewhere/page.html"})
    EXPECT_TRUE(fs::exists(tmp / kept)) << kept;
}

}  // namespace
}  // namespace veltrix::testing
