/*
 * Runs the drives page of a real FormModel on a machine folder in a temporary directory and checks
 * what Apply leaves on disk, in the registry and in the dialogs. The fixture links D: to a second
 * folder; a test shows the page, sets the icon path in ledit6 or the label in Ledit14, and clicks
 * BitBtn5. Files are mostly read back through host paths, so a link that was followed by mistake
 * shows up. The controls and the message list keep their state between the steps of a test, so
 * some steps reset them first.
 */
#include "pages/tweaks/drives_page.h"

#include <gtest/gtest.h>

#include "app/form_model.h"
#include "machine/machine_platform.h"
#include "machine/platform/temp_machine.h"
#include "platform/registry/registry_session.h"
#include "platform/registry/registry_text.h"
#include "support/fake_system.h"
#include "ui/control.h"
#include "ui/queued_dialogs.h"

namespace veltrix::machine {
namespace {
namespace fs = std::filesystem;
using testing::ReadText;
using testing::WriteText;

constexpr const char* kSuccess = "Changes applied successfully.";

// A 1 x 1 icon of one colour: header, directory entry, bitmap header, pixel, mask.
std::string TinyIcon(std::uint8_t shade) {
  // The length is given because the text starts with a zero byte; without it the string would end
  // up empty.
  std::string icon("\0\0\1\0\1\0", 6);
  // The 48 is the size of what follows the entry, 40 + 4 + 4 bytes, and the 22 is where that
  // starts, 6 + 16. Both must change if a part changes its size.
  const std::uint8_t entry[16] = {1, 1, 0, 0, 1, 0, 32, 0, 48, 0, 0, 0, 22, 0, 0, 0};
  icon.append(reinterpret_cast<const char*>(entry), sizeof entry);
  // The height is 2 for a one-pixel icon because an icon's bitmap header counts the rows of the
  // colour part and the mask together. The bytes not listed are zero.
  std::uint8_t info[40] = {40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 32, 0};
  icon.append(reinterpret_cast<const char*>(info), sizeof info);
  icon.append({static_cast<char>(shade), 0, 0, '\xff'});
  icon.append(4, '\0');
  return icon;
}

// The members depend on each other in the order they stand: the machine needs the folder, the view
// the machine, the session the view's registry. Destruction runs the other way, so the form goes
// first and the folder last.
struct DrivesPageTest : ::testing::Test {
  testing::TempDir dir;
  std::unique_ptr<MachinePlatform> machine = MachinePlatform::Open(dir.path() / "machine");
  platform::Platform view = machine->View();
  registry::RegistrySession reg{*view.registry};
  ui::QueuedDialogs dialogs;
  std::unique_ptr<app::FormModel> form;
  fs::path c_root = dir.path() / "machine" / "drive_c";
  fs::path d_root = dir.path() / "data";  // drive D, a data folder of the user's
  veltrix::testing::FakeSystem fake_system;

  void SetUp() override {
    fs::create_directories(d_root);
    // create_symlink makes no parent folders, so dosdevices has to exist by now; the member
    // initialisers, with MachinePlatform::Open among them, have run before SetUp.
    fs::create_symlink(d_root, dir.path() / "machine" / "dosdevices" / "d:");
    form = std::make_unique<app::FormModel>(reg, dialogs, view);
    // A fixed list gives the tests fixed indexes: 0 is C, 1 is D and 2 is Z.
    C("ComboBox2").SetItemCaptions({"C", "D", "Z"});
  }
  ui::Control& C(std::string_view name) { return *form->Controls().Find(name); }
  void Show() { form->ShowPage(4); }
  void Apply() { C("BitBtn5").Click(); }
  // Without any message this gives an empty string, so a comparison with kSuccess fails cleanly
  // instead of reading the back of an empty list.
  std::string LastMessage() const { return dialogs.messages.empty() ? "" : dialogs.messages.back().text; }
  // Takes a Windows path, unlike the host paths used for content. A file whose attributes can't be
  // had counts as not read-only.
  bool ReadOnly(const std::string& path) {
    const auto attributes = view.files->Attributes(path);
    return attributes && (*attributes & platform::Attr::ReadOnly);
  }
  // The page's own two files on C:, both read-only.
  void OwnFilesOnC() {
    // The content goes in before the read-only marks, which would otherwise stand in the way of
    // writing it.
    WriteText(c_root / "C.ico", TinyIcon(1));
    WriteText(c_root / "Autorun.inf", "[Autorun]\r\nIcon=C.ico\r\n");
    view.files->SetAttributes("C:\\C.ico", platform::Attr::ReadOnly);
    view.files->SetAttributes("C:\\Autorun.inf", platform::Attr::ReadOnly);
  }
};

TEST_F(DrivesPageTest, ANewIconLeavesBothFilesReadOnlyAndASecondOneReplacesThem) {
  WriteText(c_root / "icons" / "a.ico", TinyIcon(10));
  WriteText(c_root / "icons" / "b.ICO", TinyIcon(20));
  Show();
  EXPECT_EQ(C("ComboBox2").Text(), "C");
  EXPECT_FALSE(C("Image4").Visible());
  EXPECT_FALSE(C("Image5").Visible());

  // Each icon is given as the page sees it and as the host holds it. The second path differs in
  // case from the folder on disk, so it is only found if the lookup ignores case.
  const std::pair<const char*, fs::path> icons[] = {{"C:\\icons\\a.ico", c_root / "icons" / "a.ico"},
                                                    {"c:\\ICONS\\b.ICO", c_root / "icons" / "b.ICO"}};
  // The order matters: the second pass meets the read-only files the first one left, and Apply
  // must replace them all the same.
  for (const auto& [icon, host] : icons) {
    C("ledit6").SetText(icon);
    EXPECT_TRUE(C("Image4").Visible()) << icon;
    Apply();
    EXPECT_EQ(LastMessage(), kSuccess) << icon;
    EXPECT_EQ(ReadText(c_root / "C.ico"), ReadText(host));
    EXPECT_EQ(ReadText(c_root / "Autorun.inf"), "[Autorun]\r\nIcon=C.ico\r\n");
    EXPECT_TRUE(ReadOnly("C:\\C.ico"));
    EXPECT_TRUE(ReadOnly("C:\\Autorun.inf"));
    EXPECT_TRUE(C("Image5").Visible());
  }
}

TEST_F(DrivesPageTest, WithoutANewIconOnlyThePagesOwnAutorunFileIsRemoved) {
  struct Case {
    const char* autorun;
    bool removed;
  } cases[] = {
      {"[Autorun]\r\nIcon=C.ico\r\n", true},
      {"[autorun]\r\nopen=setup.exe\r\nicon=C.ico\r\n", false},  // a stick's own launcher
      {"[Autorun]\r\nIcon=D.ico\r\n", false},
  };
  Show();
  for (const auto& c : cases) {
    OwnFilesOnC();
    // OwnFilesOnC has just marked the file read-only. The mark is lifted to put in the text of
    // this case and set again, so that Apply meets a read-only file each time.
    view.files->SetAttributes("C:\\Autorun.inf", 0);
    WriteText(c_root / "Autorun.inf", c.autorun);
    view.files->SetAttributes("C:\\Autorun.inf", platform::Attr::ReadOnly);
    dialogs.messages.clear();
    Apply();
    EXPECT_EQ(fs::exists(c_root / "Autorun.inf"), !c.removed) << c.autorun;
    EXPECT_EQ(fs::exists(c_root / "C.ico"), !c.removed) << c.autorun;
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(LastMessage(), kSuccess);
    // The picture follows the presence of the two files, not the icon the text names: the third
    // case names D.ico and still shows it.
    EXPECT_EQ(C("Image5").Visible(), !c.removed);
  }
}

TEST_F(DrivesPageTest, APathThatIsNoIconHidesTheNewIconAndApplyRemoves) {
  WriteText(c_root / "icons" / "good.ico", TinyIcon(3));
  // Each file fails for one reason: icon.txt holds a valid icon under the wrong extension, bad.ico
  // has the right extension but no icon in it, and folder.ico is a folder.
  WriteText(c_root / "icons" / "icon.txt", TinyIcon(3));
  WriteText(c_root / "icons" / "bad.ico", "not an icon");
  fs::create_directories(c_root / "icons" / "folder.ico");
  Show();
  for (const char* path : {"C:\\icons\\missing.ico", "C:\\icons\\icon.txt", "C:\\icons\\bad.ico",
                           "C:\\icons\\folder.ico", ""}) {
    // Going back to the good icon makes the picture visible again, so each bad path has to hide it
    // itself.
    C("ledit6").SetText("C:\\icons\\good.ico");
    ASSERT_TRUE(C("Image4").Visible());
    C("ledit6").SetText(path);
    EXPECT_FALSE(C("Image4").Visible()) << path;
  }
  OwnFilesOnC();
  C("ledit6").SetText("C:\\icons\\bad.ico");
  Apply();
  EXPECT_FALSE(fs::exists(c_root / "Autorun.inf"));
  EXPECT_FALSE(fs::exists(c_root / "C.ico"));
}

TEST_F(DrivesPageTest, TheCurrentIconNeedsBothFiles) {
  WriteText(c_root / "Autorun.inf", "[Autorun]\r\nIcon=C.ico\r\n");
  WriteText(d_root / "D.ico", TinyIcon(4));
  WriteText(d_root / "Autorun.inf", "[Autorun]\r\nIcon=D.ico\r\n");
  Show();
  EXPECT_FALSE(C("Image5").Visible());  // C: has no C.ico
  C("ComboBox2").SetItemIndex(1);
  EXPECT_TRUE(C("Image5").Visible());
}

TEST_F(DrivesPageTest, TheLabelIsTheDefaultValueOfTheDrivesKeyEvenWhenEmpty) {
  const char* key = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\DriveIcons\\D\\DefaultLabel";
  Show();
  C("ComboBox2").SetItemIndex(1);
  EXPECT_EQ(C("Ledit14").Text(), "");
  // The empty label comes second, when the value already holds Photos: the value must then be
  // there and empty, not deleted.
  for (const char* label : {"Photos", ""}) {
    C("Ledit14").SetText(label);
    Apply();
    auto k = view.registry->Open(registry::Root::LocalMachine, key, registry::Access::Read);
    ASSERT_TRUE(k) << label;
    auto value = k->QueryValue("");
    ASSERT_TRUE(value) << label;
    EXPECT_EQ(value->type, registry::ValueType::Sz);
    EXPECT_EQ(registry::DecodeRegString(value->data), label);
    // Text that was never applied shows that Refresh reads the registry again, since it has to be
    // gone afterwards.
    C("Ledit14").SetText("stale");
    C("BitBtn10").Click();  // Refresh
    EXPECT_EQ(C("Ledit14").Text(), label);
  }
}

TEST_F(DrivesPageTest, TheLabelFileWineReadsFollowsTheLabelAndAnEmptyLabelRemovesIt) {
  Show();
  for (int drive : {0, 1}) {
    const fs::path label_file = (drive == 0 ? c_root : d_root) / ".windows-label";
    C("ComboBox2").SetItemIndex(drive);
    C("Ledit14").SetText("Système");
    Apply();
    EXPECT_EQ(LastMessage(), kSuccess);
    EXPECT_EQ(ReadText(label_file), "Système\n");  // UTF-8, one line

    // A read-only label file is replaced all the same.
    fs::permissions(label_file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    C("Ledit14").SetText("Data 2");
    Apply();
    EXPECT_EQ(ReadText(label_file), "Data 2\n");

    C("Ledit14").SetText("");
    dialogs.messages.clear();
    Apply();
    EXPECT_EQ(LastMessage(), kSuccess);
    // symlink_status looks at the name itself, so even a dangling link left there would be
    // noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(label_file)));
  }

  // A label another tool wrote shows when the registry has none, and Apply keeps it.
  WriteText(d_root / ".windows-label", "  Photos \n");
  // D is still selected after the loop, so the test goes to C and back to make the page load D
  // again. The registry holds an empty label for D from the last Apply, which counts as none here.
  C("ComboBox2").SetItemIndex(0);
  C("ComboBox2").SetItemIndex(1);
  EXPECT_EQ(C("Ledit14").Text(), "Photos");
  Apply();
  // The blanks around the name were dropped on loading, so the file comes back as the bare label
  // and a newline.
  EXPECT_EQ(ReadText(d_root / ".windows-label"), "Photos\n");
}

TEST_F(DrivesPageTest, NothingFollowsALinkOutOfTheDriveRoot) {
  const fs::path outside = dir.path() / "outside";
  WriteText(outside / "keep.ico", TinyIcon(7));
  WriteText(outside / "keep.inf", "[Autorun]\r\nIcon=C.ico\r\n");
  WriteText(c_root / "icons" / "new.ico", TinyIcon(8));
  Show();

  // Removal deletes the links, not what they point at.
  fs::create_symlink(outside / "keep.ico", c_root / "C.ico");
  fs::create_symlink(outside / "keep.inf", c_root / "Autorun.inf");
  // ledit6 is still empty, so this Apply removes. The linked text is just what the page writes for
  // C, so it passes as the page's own file.
  Apply();
  EXPECT_FALSE(fs::exists(fs::symlink_status(c_root / "C.ico")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(c_root / "Autorun.inf")));

  // A new icon replaces the links with files of its own.
  fs::create_symlink(outside / "keep.ico", c_root / "C.ico");
  fs::create_symlink(outside / "keep.inf", c_root / "Autorun.inf");
  C("ledit6").SetText("C:\\icons\\new.ico");
  Apply();
  EXPECT_FALSE(fs::is_symlink(c_root / "C.ico"));
  EXPECT_FALSE(fs::is_symlink(c_root / "Autorun.inf"));
  EXPECT_EQ(ReadText(c_root / "C.ico"), TinyIcon(8));

  EXPECT_EQ(ReadText(outside / "keep.ico"), TinyIcon(7));
  EXPECT_EQ(ReadText(outside / "keep.inf"), "[Autorun]\r\nIcon=C.ico\r\n");
  // The new C.ico is marked read-only; had that gone through the old link, the outside file would
  // have lost its write permission.
  EXPECT_EQ(fs::status(outside / "keep.ico").permissions() & fs::perms::owner_write, fs::perms::owner_write);

  // The label file: a link is replaced by a file of its own, or removed
  // itself; what it points at keeps its content and its read-only mark.
  WriteText(outside / "label", "Outside\n");
  for (const auto& [label, read_only] : {std::pair{"Mine", false}, std::pair{"", true}}) {
    fs::permissions(outside / "label", fs::perms::owner_write,
                    read_only ? fs::perm_options::remove : fs::perm_options::add);
    // The first pass leaves a regular file here, and create_symlink fails on a name that is taken.
    // Removing a missing file is no error.
    fs::remove(c_root / ".windows-label");
    fs::create_symlink(outside / "label", c_root / ".windows-label");
    C("Ledit14").SetText(label);
    Apply();
    EXPECT_FALSE(fs::is_symlink(c_root / ".windows-label")) << label;
    EXPECT_EQ(fs::exists(c_root / ".windows-label"), *label != '\0') << label;
    EXPECT_EQ(ReadText(outside / "label"), "Outside\n");
    EXPECT_EQ((fs::status(outside / "label").permissions() & fs::perms::owner_write) == fs::perms::none, read_only);
  }
}

TEST_F(DrivesPageTest, TheHostsRootKeepsItsFilesButGetsItsLabel) {
  // D: stands in for the host's root folder, so the test never touches "/".
  fake_system.host_roots = {'D'};
  fake_system.label_file_name = ".windows-label";
  // Set before Show, so that the page already knows the host's root when it loads.
  view.system = &fake_system;
  WriteText(c_root / "icons" / "new.ico", TinyIcon(9));
  Show();
  C("ComboBox2").SetItemIndex(1);
  C("ledit6").SetText("C:\\icons\\new.ico");
  C("Ledit14").SetText("Host");
  Apply();
  // No autorun, icon or label file was written; the label is kept in the registry alone, and the
  // page still shows it below.
  EXPECT_TRUE(fs::is_empty(d_root));
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].kind, ui::MessageKind::Information);
  EXPECT_NE(dialogs.messages[0].text.find("Drive D: is the host's root folder"), std::string::npos);
  EXPECT_EQ(LastMessage(), kSuccess);
  EXPECT_EQ(C("Ledit14").Text(), "Host");

  // Its own-looking autorun file is not removed either.
  WriteText(d_root / "D.ico", TinyIcon(9));
  WriteText(d_root / "Autorun.inf", "[Autorun]\r\nIcon=D.ico\r\n");
  C("ledit6").SetText("");
  Apply();
  EXPECT_TRUE(fs::exists(d_root / "Autorun.inf"));
  EXPECT_TRUE(fs::exists(d_root / "D.ico"));

  // A label alone is explained too; its own label file stays as it is.
  fs::remove(d_root / "Autorun.inf");
  WriteText(d_root / ".windows-label", "Root\n");
  // Both labels differ from the Root in the file, so each Apply has to explain why the file stays
  // unchanged, before the success message.
  for (const char* label : {"Host", ""}) {
    C("Ledit14").SetText(label);
    dialogs.messages.clear();
    Apply();
    ASSERT_EQ(dialogs.messages.size(), 2u) << label;
    EXPECT_NE(dialogs.messages[0].text.find("no autorun, icon or label file"), std::string::npos);
    EXPECT_EQ(ReadText(d_root / ".windows-label"), "Root\n");
  }
  C("Ledit14").SetText("Root");  // what the file holds already: nothing to explain
  dialogs.messages.clear();
  Apply();
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(DrivesPageTest, LoadChoosesTheFirstDriveThatIsNotTheHostsRoot) {
  fake_system.host_roots = {'C'};
  view.system = &fake_system;
  Show();
  EXPECT_EQ(C("ComboBox2").Text(), "D");
  // Z is not the drive that loading would choose, so a Refresh that chose anew would show as D.
  C("ComboBox2").SetItemIndex(2);
  C("BitBtn10").Click();
  EXPECT_EQ(C("ComboBox2").Text(), "Z");  // a drive the user chose stays chosen
}

}  // namespace
}  // namespace veltrix::machine
