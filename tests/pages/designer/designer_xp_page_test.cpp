#include "pages/designer/designer_xp_page.h"

#include <gtest/gtest.h>

#include <set>

#include "app/form_harness.h"
#include "support/fake_platform.h"
#include "support/memory_files.h"

namespace veltrix::testing {
namespace {

using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

constexpr const char* kList = "C:\\Program Files\\Veltrix\\dxp.lst";

// Whole files in memory; a path in `refused` cannot be written.
struct DesignerFiles : MemoryFiles {
  std::set<std::string> refused;
  int writes = 0;
  bool WriteFile(const std::string& p, const std::string& data) override {
    if (refused.count(p)) return false;
    ++writes;
    return MemoryFiles::WriteFile(p, data);
  }
};

struct DesignerXpPageTest : ::testing::Test {
  FormHarness h;
  DesignerFiles files;
  NiceMock<MockShell> shell;
  pages::DesignerXpPage& page = dynamic_cast<pages::DesignerXpPage&>(*h.form.PageOf(pages::PageIds::DesignerXp));

  void SetUp() override {
    h.platform.files = &files;
    h.platform.shell = &shell;
  }
  void Show() { h.form.ShowPage(pages::PageIds::DesignerXp); }
  std::vector<std::string> Entries() { return page.ListBox3.ItemCaptions(); }
  void Add(const std::string& path) {
    h.dialogs.QueueChoice(path);
    page.RbButton1.Click();
  }
};

TEST_F(DesignerXpPageTest, AddingWritesTheManifestBesideTheFileAndTheWholeList) {
  files.files[kList] = "C:\\Old\\old.exe\r\n";
  files.files["C:\\Tools\\App.exe.manifest"] = "an older manifest";
  Show();
  Add("C:\\Tools\\App.exe");
  ASSERT_EQ(h.dialogs.file_dialogs.size(), 1u);
  EXPECT_EQ(h.dialogs.file_dialogs[0].request.title, "Open file");
  EXPECT_EQ(h.dialogs.file_dialogs[0].request.filter, "Executables (*.exe,*.dll,*.cpl,*.scr)|*.exe;*.dll;*.cpl;*.scr");

  // Four lines of 128, 94, 71 and 211 characters, each ended by CR LF, no byte-order mark.
  const std::string& manifest = files.files["C:\\Tools\\App.exe.manifest"];
  ASSERT_EQ(manifest.size(), 512u);
  std::vector<std::size_t> lengths;
  for (std::size_t start = 0, end; start < manifest.size(); start = end + 2) {
    end = manifest.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    lengths.push_back(end - start);
  }
  EXPECT_EQ(lengths, (std::vector<std::size_t>{128, 94, 71, 211}));
  EXPECT_EQ(manifest.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><assembly ", 0), 0u);
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" processorArchitecture=\"X86\" "
                          "publicKeyToken=\"6595b64144ccf1df\" language=\"*\" />"),
            std::string::npos);
  EXPECT_EQ(manifest.substr(manifest.size() - 13), "</assembly>\r\n");

  EXPECT_EQ(files.files[kList], "C:\\Old\\old.exe\r\nC:\\Tools\\App.exe\r\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"C:\\Old\\old.exe", "C:\\Tools\\App.exe"}));
  EXPECT_EQ(page.ListBox3.ItemIndex(), 1);

  // The same file in other letters is refused and nothing is written.
  const int writes = files.writes;
  files.files["C:\\Tools\\App.exe.manifest"] = "kept";
  Add("c:\\tools\\APP.EXE");
  EXPECT_EQ(h.LastMessage(), "This file is currently in list!");
  EXPECT_EQ(h.dialogs.messages.back().kind, ui::MessageKind::Error);
  EXPECT_EQ(files.writes, writes);
  EXPECT_EQ(files.files["C:\\Tools\\App.exe.manifest"], "kept");
  EXPECT_EQ(Entries().size(), 2u);

  // A cancelled dialog adds nothing.
  h.dialogs.QueueChoice(std::nullopt);
  page.RbButton1.Click();
  EXPECT_EQ(Entries().size(), 2u);
}

// The first bytes of a PE image built for `machine`: a DOS header whose
// field at 0x3C points past itself to "PE\0\0" and the machine type.
std::string ImageHeader(std::uint16_t machine, std::uint32_t signature_at = 0x80) {
  std::string image(signature_at, '\0');
  image[0] = 'M';
  image[1] = 'Z';
  for (int i = 0; i < 4; ++i) image[0x3C + i] = static_cast<char>(signature_at >> (8 * i));
  image += std::string("PE\0\0", 4);
  image += static_cast<char>(machine & 0xFF);
  image += static_cast<char>(machine >> 8);
  return image + std::string(64, '\0');
}

TEST_F(DesignerXpPageTest, AnX64ProgramsManifestNamesItsOwnArchitecture) {
  const std::string x86 = page.ManifestBytes();
  std::string amd64 = x86;
  for (std::size_t at; (at = amd64.find("\"X86\"")) != std::string::npos;) amd64.replace(at, 5, "\"amd64\"");
  ASSERT_EQ(amd64.size(), 516u);
  std::string cut_short = ImageHeader(0x8664);
  cut_short.resize(0x82);  // the signature, then the file ends
  const struct {
    const char* name;
    std::optional<std::string> bytes;  // none: no such file
    const std::string& manifest;
  } cases[] = {
      {"x64", ImageHeader(0x8664), amd64},
      {"x64, header further on", ImageHeader(0x8664, 0x400), amd64},
      {"x86", ImageHeader(0x014c), x86},
      {"ARM64", ImageHeader(0xAA64), x86},
      {"no PE signature", "MZ" + std::string(200, '\0'), x86},
      {"signature past the end", ImageHeader(0x8664).substr(0, 0x40), x86},
      {"machine type cut off", cut_short, x86},
      {"not a program", "@echo off\r\n", x86},
      {"no such file", std::nullopt, x86},
  };
  Show();
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = "C:\\Tools\\App" + std::to_string(++n) + ".exe";
    if (c.bytes) files.files[path] = *c.bytes;
    Add(path);
    EXPECT_EQ(files.files[path + ".manifest"], c.manifest) << c.name;
  }
  // The x64 text keeps the four lines: 128, 96, 71 and 213 characters.
  std::vector<std::size_t> lengths;
  for (std::size_t start = 0, end; (end = amd64.find("\r\n", start)) != std::string::npos; start = end + 2)
    lengths.push_back(end - start);
  EXPECT_EQ(lengths, (std::vector<std::size_t>{128, 96, 71, 213}));
}

TEST_F(DesignerXpPageTest, TheListFileIsReadWholeAtEveryLineBreakKind) {
  files.files[kList] = "C:\\a.exe\r\n\r\nC:\\b.exe\rC:\\c.exe\nC:\\d.exe";
  Show();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"C:\\a.exe", "", "C:\\b.exe", "C:\\c.exe", "C:\\d.exe"}));
  EXPECT_EQ(page.ListBox3.ItemIndex(), -1);
  EXPECT_FALSE(h.C("BitBtn5").Enabled());  // no Apply
  EXPECT_FALSE(h.C("BitBtn9").Enabled());  // no Defaults
  EXPECT_TRUE(h.C("BitBtn10").Enabled());

  // Without the file the list keeps what it holds.
  files.files.erase(kList);
  h.form.RunCommand(app::PageCommand::Refresh);
  EXPECT_EQ(Entries().size(), 5u);
}

TEST_F(DesignerXpPageTest, RemovingDeletesTheManifestAndRewritesTheList) {
  files.files[kList] = "C:\\a.exe\r\n\r\nC:\\b.exe\r\n";
  files.files["C:\\a.exe.manifest"] = "m";
  files.files[".manifest"] = "not the page's";
  files.files["C:\\b.exe.manifest"] = "m";
  Show();
  page.RbButton2.Click();  // nothing selected: nothing happens
  EXPECT_EQ(Entries().size(), 3u);

  page.ListBox3.SetItemIndex(0);
  page.RbButton2.Click();
  EXPECT_FALSE(files.files.count("C:\\a.exe.manifest"));
  EXPECT_EQ(files.files[kList], "\r\nC:\\b.exe\r\n");
  EXPECT_EQ(page.ListBox3.ItemIndex(), 0);  // the first remaining entry

  page.RbButton2.Click();  // the empty entry names no file to delete
  EXPECT_TRUE(files.files.count(".manifest"));
  EXPECT_EQ(files.files[kList], "C:\\b.exe\r\n");

  files.files.erase("C:\\b.exe.manifest");  // a manifest that is gone already: the entry goes anyway
  page.RbButton2.Click();
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(files.files[kList], "");
  EXPECT_FALSE(page.Image23.Visible());
}

TEST_F(DesignerXpPageTest, AManifestThatCannotBeWrittenLeavesTheListAlone) {
  Show();
  files.refused.insert("C:\\ro\\x.exe.manifest");
  Add("C:\\ro\\x.exe");
  EXPECT_EQ(h.LastMessage(), "Cannot create file \"C:\\ro\\x.exe.manifest\".");
  EXPECT_TRUE(Entries().empty());
  EXPECT_FALSE(files.files.count(kList));

  // A list file that cannot be written: the manifest is there and the window lists it.
  files.refused.insert(kList);
  Add("C:\\ok\\y.exe");
  EXPECT_EQ(h.LastMessage(), "Cannot create file \"" + std::string(kList) + "\".");
  EXPECT_TRUE(files.files.count("C:\\ok\\y.exe.manifest"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"C:\\ok\\y.exe"});
}

TEST_F(DesignerXpPageTest, TheSelectedProgramsIconRunsIt) {
  files.files["C:\\app.exe"] = "MZ";
  files.files[kList] = "C:\\app.exe\r\nC:\\gone.exe\r\n";
  ON_CALL(shell, LoadIcon("C:\\app.exe", 0)).WillByDefault(Return(platform::IconImage{1, 1, {0xFF000000u}}));
  Show();
  EXPECT_FALSE(page.Image23.Visible());
  EXPECT_EQ(page.Image23.Hint(), "Run selected executable file");
  page.ListBox3.SetItemIndex(0);
  EXPECT_TRUE(page.Image23.Visible());
  EXPECT_CALL(shell, Launch(::testing::Field(&platform::LaunchRequest::target, "C:\\app.exe")))
      .WillOnce([](const platform::LaunchRequest& r) {
        EXPECT_EQ(r.verb, "open");
        EXPECT_EQ(r.parameters, "");
      });
  page.Image23.Click();
  page.ListBox3.SetItemIndex(1);  // a file without an icon
  EXPECT_FALSE(page.Image23.Visible());

  // A program the shell cannot run here (no Wine) is an error message, not an end.
  EXPECT_CALL(shell, Launch(_)).WillOnce([](const platform::LaunchRequest&) {
    throw platform::PlatformError("Wine is needed");
  });
  page.Image23.Click();
  EXPECT_EQ(h.LastMessage(), "Wine is needed");
}

}  // namespace
}  // namespace veltrix::testing
