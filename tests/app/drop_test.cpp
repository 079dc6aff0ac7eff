// Paths dropped on the window: what each page does with them.
#include <gtest/gtest.h>

#include <future>
#include <set>

#include "app/form_harness.h"
#include "app/startup_sequence.h"
#include "pages/designer/designer_xp_page.h"
#include "pages/diskclean/general_page.h"
#include "support/fake_platform.h"
#include "support/memory_files.h"

namespace veltrix::testing {
namespace {

using ::testing::NiceMock;
using ::testing::Return;
using ::testing::Throw;
namespace Ids = pages::PageIds;

// Files and folders in memory; listing `gated` waits until `gate` opens.
struct TreeFiles : MemoryFiles {
  // Folders are kept apart from the inherited files map, which holds file contents by full path.
  std::set<std::string> folders;
  std::string gated;
  // Must be set before a scan lists the gated folder, because List waits on it.
  std::shared_future<void> gate;

  // Registers the folder and puts an empty file in it for each name.
  void Folder(const std::string& path, std::initializer_list<const char*> names) {
    folders.insert(path);
    for (const char* name : names) files[path + "\\" + name] = "";
  }
  std::optional<std::uint32_t> Attributes(const std::string& p) override {
    if (folders.count(p)) return platform::Attr::Directory;
    return MemoryFiles::Attributes(p);
  }
  std::vector<platform::FileEntry> List(const std::string& folder) override {
    if (folder == gated) gate.wait();
    std::vector<platform::FileEntry> out;
    // Accepts direct children only. For "C:\a" the name starts at index 5, so "C:\a\1.tmp" passes,
    // while "C:\a\s\2.tmp" has a further backslash and is left out. The folder must come without a
    // trailing backslash.
    auto child = [&](const std::string& path) {
      return path.size() > folder.size() + 1 && path.rfind(folder + "\\", 0) == 0 &&
             path.find('\\', folder.size() + 1) == std::string::npos;
    };
    for (const auto& [path, data] : files) {
      if (child(path)) out.push_back({path.substr(folder.size() + 1), platform::Attr::Archive, 1, 0});
    }
    // Subfolders follow the files, whatever their names.
    for (const auto& path : folders) {
      if (child(path)) out.push_back({path.substr(folder.size() + 1), platform::Attr::Directory, 0, 0});
    }
    return out;
  }
};

// Records the skins it is asked to load and accepts them all, so a refusal seen in a test was
// decided by the code that calls it.
struct SkinEffects : app::NoWindowEffects {
  std::vector<std::string> loaded;
  bool LoadSkinFile(const std::string& path) override {
    loaded.push_back(path);
    return true;
  }
};

// Joins a form with in-memory files, a mocked shell and a startup sequence. The page references
// are initialised from h, which therefore has to be declared before them; startup comes after the
// files, shell and effects it works with, so it is destroyed before them.
struct Drop : ::testing::Test {
  FormHarness h;
  TreeFiles files;
  NiceMock<MockShell> shell;
  SkinEffects effects;
  std::optional<app::StartupSequence> startup;
  pages::DiskCleanGeneralPage& general =
      dynamic_cast<pages::DiskCleanGeneralPage&>(*h.form.PageOf(Ids::DiskCleanGeneral));
  pages::DesignerXpPage& designer = dynamic_cast<pages::DesignerXpPage&>(*h.form.PageOf(Ids::DesignerXp));

  void SetUp() override {
    h.platform.files = &files;
    h.platform.shell = &shell;
    // Built once the platform has its files and shell. FormCreate is not run in these tests; the
    // constructed sequence is enough for a skin drop to reach the effects.
    startup.emplace(h.form, h.platform, effects, app::FrontEnd::Script);
    files.Folder("C:\\a", {"1.tmp"});
    files.Folder("C:\\b", {"2.tmp", "3.bak"});
    files.Folder("C:\\c", {"4.tmp"});
    files.files["C:\\x.txt"] = "";
    files.files["C:\\app.exe"] = "";
    files.files["C:\\Skins\\Dark.SKN"] = "QWidget {}";
    // The shortcuts cover the three outcomes a drop can meet: a folder, a file and a failure to
    // read.
    ON_CALL(shell, ResolveShortcut("C:\\Desk\\c.lnk")).WillByDefault(Return("C:\\c"));
    ON_CALL(shell, ResolveShortcut("C:\\Desk\\app.LNK")).WillByDefault(Return("C:\\app.exe"));
    ON_CALL(shell, ResolveShortcut("C:\\Desk\\broken.lnk"))
        .WillByDefault(Throw(platform::PlatformError("The shortcut cannot be read.")));
  }
  void DropAndWait(const std::vector<std::string>& paths) {
    // A drop can start a scan that is still running when Drop returns, so results are looked at
    // after Wait.
    h.form.Drop(paths);
    h.form.Wait();
  }
  std::vector<std::string> Found() const {
    std::vector<std::string> out;
    // The first sub-item is the folder with its trailing backslash and the caption is the file
    // name, so joining them gives the full path.
    for (const auto& row : general.DListView1.Items()) out.push_back(row.sub_items.at(0) + row.caption);
    return out;
  }
};

TEST_F(Drop, ASkinDroppedFirstChangesTheLookOnAnyPageAndNothingElse) {
  h.form.ShowPage(Ids::DiskCleanGeneral);
  DropAndWait({"C:\\Skins\\Dark.SKN", "C:\\a"});
  EXPECT_EQ(effects.loaded, std::vector<std::string>{"C:\\Skins\\Dark.SKN"});
  EXPECT_EQ(startup->SkinFile(), "C:\\Skins\\Dark.SKN");  // stored at exit
  // The folder dropped along with the skin was not scanned.
  EXPECT_TRUE(Found().empty());
  EXPECT_TRUE(h.dialogs.messages.empty());

  // Not first: the page takes the drop as usual, the skin file among the others.
  h.form.ShowPage(Ids::DesignerXp);
  DropAndWait({"C:\\app.exe", "C:\\Skins\\Dark.SKN"});
  EXPECT_EQ(effects.loaded.size(), 1u);
  EXPECT_EQ(designer.ListBox3.ItemCaptions(), (std::vector<std::string>{"C:\\app.exe", "C:\\Skins\\Dark.SKN"}));

  // A dropped file that is no readable skin: a message, and look and setting stay.
  files.files["C:\\Skins\\Broken.skn"] = std::string("\0\x01", 2);
  DropAndWait({"C:\\Skins\\Broken.skn"});
  // The recorder would have noted the call, so an unchanged count shows that the broken file was
  // turned away before it got there.
  EXPECT_EQ(effects.loaded.size(), 1u);
  EXPECT_EQ(startup->SkinFile(), "C:\\Skins\\Dark.SKN");
  EXPECT_NE(h.LastMessage().find("is not a readable skin"), std::string::npos) << h.LastMessage();
}

TEST_F(Drop, FoldersOnTheGeneralSubPageAreScannedInTheOrderDropped) {
  h.form.ShowPage(Ids::DiskCleanGeneral);
  // The text file is passed over without a message because folders came with it. The shortcut
  // counts as the folder it resolves to, C:\c, and keeps its place in the order.
  DropAndWait({"C:\\b", "C:\\x.txt", "C:\\a", "C:\\Desk\\c.lnk"});
  // Each folder in turn (within one, the last filter's matches come first).
  EXPECT_EQ(Found(), (std::vector<std::string>{"C:\\b\\3.bak", "C:\\b\\2.tmp", "C:\\a\\1.tmp", "C:\\c\\4.tmp"}));
  EXPECT_TRUE(h.dialogs.messages.empty());

  // Files only, or shortcuts to files: a message, and the results stay.
  DropAndWait({"C:\\x.txt", "C:\\Desk\\app.LNK"});
  EXPECT_EQ(h.LastMessage(), "Please drop only directories or shortcuts to them on Disk Cleanup!");
  EXPECT_EQ(h.dialogs.messages.back().kind, ui::MessageKind::Information);
  EXPECT_EQ(Found().size(), 4u);

  // A shortcut that cannot be read ends the drop: no scan.
  DropAndWait({"C:\\a", "C:\\Desk\\broken.lnk", "C:\\b"});
  EXPECT_EQ(h.LastMessage(), "The shortcut cannot be read.");
  // These are still the rows of the first drop: C:\a was not scanned either, although it stands
  // before the broken shortcut.
  EXPECT_EQ(Found().size(), 4u);
}

TEST_F(Drop, ADropWhileAScanRunsIsIgnored) {
  std::promise<void> open;
  files.gated = "C:\\a";
  files.gate = open.get_future().share();
  h.form.ShowPage(Ids::DiskCleanGeneral);
  // Drop is called without Wait, which would block here because the scan is held at the closed
  // gate.
  h.form.Drop({"C:\\a"});
  ASSERT_TRUE(general.Scanning());
  h.form.Drop({"C:\\b"});
  // A drop of files alone would bring up a message on an idle page; during a scan even that is
  // left out.
  h.form.Drop({"C:\\x.txt"});
  // The gate has to open before Wait, or the scan could never end.
  open.set_value();
  h.form.Wait();
  EXPECT_EQ(Found(), std::vector<std::string>{"C:\\a\\1.tmp"});
  EXPECT_TRUE(h.dialogs.messages.empty());
}

TEST_F(Drop, OtherPagesAndSubPagesDoNothing) {
  for (pages::PageId page : {Ids::DiskCleanPaths, Ids::DiskCleanFilters, Ids::DiskCleanAdvanced, Ids::Miscellaneous}) {
    h.form.ShowPage(page);
    // Counted after the page is shown, so that a message from loading the page is not blamed on
    // the drop.
    const std::size_t messages = h.dialogs.messages.size();
    DropAndWait({"C:\\a", "C:\\app.exe"});
    EXPECT_TRUE(Found().empty()) << page;
    EXPECT_EQ(h.dialogs.messages.size(), messages) << page;
  }
  EXPECT_TRUE(designer.ListBox3.Items().empty());
  // Adding a program on the designer page writes a manifest beside it, so the absence of one shows
  // that the hidden page did not take the drop either.
  EXPECT_FALSE(files.files.count("C:\\app.exe.manifest"));
}

TEST_F(Drop, FilesAndShortcutsOnDesignerXpAreAddedFoldersLeftOut) {
  h.form.ShowPage(Ids::DesignerXp);
  DropAndWait({"C:\\a", "C:\\Desk\\app.LNK", "C:\\x.txt", "C:\\app.exe"});
  // The shortcut is listed under its target, ahead of x.txt, because it was dropped first.
  EXPECT_EQ(designer.ListBox3.ItemCaptions(), (std::vector<std::string>{"C:\\app.exe", "C:\\x.txt"}));
  // Indexing the map creates a missing entry with size 0, so an unwritten manifest fails this
  // check.
  EXPECT_EQ(files.files["C:\\app.exe.manifest"].size(), 512u);
  EXPECT_EQ(h.LastMessage(), "This file is currently in list!");  // the second app.exe
  // Index 1 is x.txt, the last file really added; the refused duplicate does not move the
  // selection.
  EXPECT_EQ(designer.ListBox3.ItemIndex(), 1);
}

}  // namespace
}  // namespace veltrix::testing
