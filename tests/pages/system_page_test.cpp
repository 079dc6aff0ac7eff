/*
 * Drives the system page through a form whose surroundings are replaced: files live in memory,
 * registry values sit in the harness backend, and dialogs answer from a queue. A test seeds files
 * or values, shows page 1 so that the controls load them, edits controls, clicks a button, and
 * then checks what was stored and which message came last. The cases cover the OEM texts and logo,
 * the registered owner and organisation, failed reads and writes, and the list of hardware facts.
 */
#include "pages/tweaks/system_page.h"

#include <gtest/gtest.h>

#include "app/form_harness.h"
#include "formats/bitmap.h"
#include "support/fake_system.h"
#include "support/memory_files.h"

namespace veltrix::testing {
namespace {

using registry::Root;

constexpr const char* kCurrentVersion = "Software\\Microsoft\\Windows NT\\CurrentVersion";
constexpr const char* kHardware = "Hardware\\Description\\System";
constexpr const char* kProcessor = "Hardware\\Description\\System\\CentralProcessor\\0";
constexpr const char* kOemInfo = "C:\\windows\\system32\\oeminfo.ini";
constexpr const char* kOemLogo = "C:\\windows\\system32\\oemlogo.bmp";
constexpr const char* kSuccess = "Changes applied successfully.";

// Files that can be made to refuse every write, as a system folder does
// for a user without the right to change it.
class RefusingFiles : public MemoryFiles {
 public:
  // While true, writes return false and store nothing. Only WriteFile is overridden, so the other
  // operations behave as in MemoryFiles.
  bool refuse = false;
  bool WriteFile(const std::string& p, const std::string& data) override {
    return !refuse && MemoryFiles::WriteFile(p, data);
  }
};

// Gives every pixel the same colour. Both sizes are widened before they are multiplied, so the
// pixel count is not computed in int; a negative size would turn into a huge count.
formats::Bitmap Solid(int w, int h, std::uint32_t argb) {
  return {w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), argb)};
}

// SetUp hands the platform the fake files and system before a test shows the page, and seeds an
// owner and an organisation that each test can rely on.
struct SystemPageTest : ::testing::Test {
  FormHarness h;
  RefusingFiles files;
  FakeSystem system;
  void SetUp() override {
    h.platform.files = &files;
    h.platform.system = &system;
    h.SetSz(Root::LocalMachine, kCurrentVersion, "RegisteredOwner", "Ann");
    h.SetSz(Root::LocalMachine, kCurrentVersion, "RegisteredOrganization", "Acme");
  }
  void Show() { h.form.ShowPage(1); }
  void Refresh() { h.C("BitBtn10").Click(); }
  void Apply() { h.C("BitBtn5").Click(); }
  void Defaults() { h.C("BitBtn9").Click(); }
  // Returns a reference to the control's own picture. The tests take a width of 0 to mean that no
  // logo is shown.
  const formats::Bitmap& Logo() { return h.C("Image6").Picture(); }
  // The choice is queued first because the click opens the dialog, which takes its answer from the
  // queue.
  void ChooseLogo(const std::string& path) {
    h.dialogs.QueueChoice(path);
    h.C("Button27").Click();
  }
};

TEST_F(SystemPageTest, OemInfoRoundTripKeepsOtherSectionsAndRewritesItsOwn) {
  // The section and key names differ in case from those Apply writes, so matching has to ignore
  // case. Unknown stands in a section the page owns and is lost on Apply, while [Other] is kept.
  files.files[kOemInfo] =
      "[Other]\r\nKeep=1\r\n[general]\r\nmanufacturer=Contoso\r\nModel=Box 9\r\nUnknown=x\r\n"
      "[SUPPORT INFORMATION]\r\nLine1=Call us\r\nLine2=  \r\nLine4=never read\r\n";
  Show();
  EXPECT_EQ(h.C("Ledit20").Text(), "Ann");
  EXPECT_EQ(h.C("Ledit21").Text(), "Acme");
  EXPECT_EQ(h.C("ledit9").Text(), "Contoso");
  EXPECT_EQ(h.C("ledit10").Text(), "Box 9");
  EXPECT_EQ(h.C("Memo1").Text(), "Call us\n\n");  // Line3 is missing: Line4 is not read
  Apply();
  EXPECT_EQ(h.LastMessage(), kSuccess);
  // Kept sections come first, then the page's own in its own spelling, with a blank line between
  // sections. The blanks of Line2 are gone, and the memo's final newline does not count as a third
  // line.
  EXPECT_EQ(files.files[kOemInfo],
            "[Other]\r\nKeep=1\r\n\r\n[General]\r\nManufacturer=Contoso\r\nModel=Box 9\r\n\r\n"
            "[Support Information]\r\nLine1=Call us\r\nLine2=\r\n");

  // Empty lines are written; an empty memo leaves no support section.
  h.C("Memo1").SetText("a\n\nc\n");
  Apply();
  // The empty middle line needs its own number: loading stops at the first missing one, so without
  // Line2 the text c would be lost on the next load.
  EXPECT_NE(files.files[kOemInfo].find("Line1=a\r\nLine2=\r\nLine3=c\r\n"), std::string::npos);
  h.C("Memo1").SetText("");
  Apply();
  EXPECT_EQ(files.files[kOemInfo], "[Other]\r\nKeep=1\r\n\r\n[General]\r\nManufacturer=Contoso\r\nModel=Box 9\r\n");
}

TEST_F(SystemPageTest, WithoutOemFilesLoadShowsNothingAndApplyCreatesTheInfoFile) {
  Show();
  EXPECT_EQ(h.C("ledit9").Text(), "");
  EXPECT_EQ(h.C("Memo1").Text(), "");
  EXPECT_EQ(Logo().width, 0);
  Apply();
  // Empty fields still write their keys, whereas an empty memo writes no section at all.
  EXPECT_EQ(files.files[kOemInfo], "[General]\r\nManufacturer=\r\nModel=\r\n");
  EXPECT_FALSE(files.files.contains(kOemLogo));
  EXPECT_EQ(h.LastMessage(), kSuccess);
}

TEST_F(SystemPageTest, LogoLoadsAtItsOwnSizeAndAChosenOneIsStretchedToTheLogoSize) {
  files.files[kOemLogo] = formats::EncodeBmp(Solid(200, 100, 0xFF112233));
  Show();
  // 200 by 100 differs from the 180 by 114 given to chosen logos, so a stretch on loading would
  // show up here.
  EXPECT_EQ(Logo(), Solid(200, 100, 0xFF112233));

  files.files["C:\\pics\\New.BMP"] = formats::EncodeBmp(Solid(2, 2, 0xFF00FF00));
  ChooseLogo("C:\\pics\\New.BMP");  // capitals in the extension are accepted
  EXPECT_EQ(h.dialogs.file_dialogs.back().request.title, "Open file");
  EXPECT_EQ(h.dialogs.file_dialogs.back().request.filter, "Bitmap (*.bmp)|*.bmp");
  // The 2 by 2 picture grows to 180 by 114. As it has a single colour, the whole result can be
  // compared without depending on how pixels are scaled.
  EXPECT_EQ(Logo(), Solid(180, 114, 0xFF00FF00));
  EXPECT_EQ(formats::DecodeBmp(files.files[kOemLogo]).width, 200);  // nothing written before Apply

  // With the file gone there is nothing to reload, and Refresh must not clear the pending choice.
  // The Apply below writes it, so the choice was kept for saving as well as for display.
  files.files.erase(kOemLogo);
  Refresh();  // no file: the chosen logo stays
  EXPECT_EQ(Logo().width, 180);
  Apply();
  EXPECT_EQ(formats::DecodeBmp(files.files[kOemLogo]), Solid(180, 114, 0xFF00FF00));
}

TEST_F(SystemPageTest, ChosenFilesThatAreNoBitmapLeaveTheLogoAsItWas) {
  files.files[kOemLogo] = formats::EncodeBmp(Solid(180, 114, 0xFF112233));
  Show();
  // The two files fail at different points: logo.png is turned down for its type, while fake.bmp
  // has the accepted extension and fails only when it is decoded.
  files.files["C:\\pics\\logo.png"] = "\x89PNG";
  ChooseLogo("C:\\pics\\logo.png");
  EXPECT_EQ(h.LastMessage(), "File C:\\pics\\logo.png has an invalid type for this operation.");
  EXPECT_EQ(h.dialogs.messages.back().kind, ui::MessageKind::Error);
  files.files["C:\\pics\\fake.bmp"] = "not a bitmap";
  ChooseLogo("C:\\pics\\fake.bmp");
  EXPECT_EQ(h.LastMessage(), "Bitmap image is not valid");
  EXPECT_EQ(Logo(), Solid(180, 114, 0xFF112233));
  // Cancelling must add no message. The count is taken first because the two errors above are
  // still in the list.
  const auto shown = h.dialogs.messages.size();
  h.dialogs.QueueChoice(std::nullopt);
  h.C("Button27").Click();
  EXPECT_EQ(h.dialogs.messages.size(), shown);
}

TEST_F(SystemPageTest, TradeMarkAbbreviationsBecomeSignsWhenTheFocusLeaves) {
  Show();
  for (const char* name : {"Ledit20", "Ledit21", "ledit9", "ledit10"}) {
    h.C(name).SetText("Acme(r) Box(TM)");
    // Leave plays the loss of focus that triggers the replacement; the text around the
    // abbreviations, blank included, stays as typed.
    h.C(name).Leave();
    EXPECT_EQ(h.C(name).Text(), "Acme\u00AE Box\u2122") << name;
  }
}

TEST_F(SystemPageTest, DefaultsThenApplyDeletesTheLogoAndEmptiesTheOemTexts) {
  files.files[kOemLogo] = formats::EncodeBmp(Solid(180, 114, 0xFF112233));
  files.files[kOemInfo] = "[General]\r\nManufacturer=M\r\n[Support Information]\r\nLine1=S\r\n";
  Show();
  h.C("Ledit20").SetText("Bob");
  Defaults();
  // Defaults spares the owner and organisation, so the edited name survives and is stored by the
  // later Apply.
  EXPECT_EQ(h.C("Ledit20").Text(), "Bob");
  EXPECT_EQ(Logo().width, 0);
  EXPECT_TRUE(files.files.contains(kOemLogo));  // Defaults writes nothing
  Apply();
  // Apply takes an empty picture as an order to delete the logo file, so clearing the picture is
  // all that Defaults has to do.
  EXPECT_FALSE(files.files.contains(kOemLogo));
  EXPECT_EQ(files.files[kOemInfo], "[General]\r\nManufacturer=\r\nModel=\r\n");
  EXPECT_EQ(h.GetSz(Root::LocalMachine, kCurrentVersion, "RegisteredOwner"), "Bob");
  EXPECT_EQ(h.GetSz(Root::LocalMachine, kCurrentVersion, "RegisteredOrganization"), "Acme");
}

TEST_F(SystemPageTest, FileErrorsReachTheErrorHandlerWithoutSuccess) {
  Show();
  h.C("Button27").Click();  // cancelled
  h.C("ledit9").SetText("M");
  files.refuse = true;
  Apply();
  EXPECT_EQ(h.LastMessage(), "Cannot create file \"C:\\windows\\system32\\oeminfo.ini\".");
  EXPECT_EQ(h.dialogs.messages.back().kind, ui::MessageKind::Error);
  // Looks through all messages, since a success reported before the error would not be the last
  // one.
  for (const auto& m : h.dialogs.messages) EXPECT_NE(m.text, kSuccess);

  // A logo that cannot be read is reported after the OEM texts are loaded.
  files.refuse = false;
  files.files[kOemLogo] = "damaged";
  files.files[kOemInfo] = "[General]\r\nManufacturer=Fresh\r\n";
  Refresh();
  EXPECT_EQ(h.LastMessage(), "Bitmap image is not valid");
  // Fresh replaces the M typed earlier, so the texts are loaded before the logo is decoded. In the
  // opposite order the logo's error would have left M in the field.
  EXPECT_EQ(h.C("ledit9").Text(), "Fresh");
  EXPECT_EQ(Logo().width, 0);
}

TEST_F(SystemPageTest, WithoutTheVersionKeyOwnerAndOrganisationAreLeftAlone) {
  ASSERT_TRUE(h.backend.DeleteLeafKey(Root::LocalMachine, kCurrentVersion));
  Show();
  h.C("Ledit20").SetText("Bob");
  Refresh();
  // Without the key there is nothing to load, and the typed text must not be blanked.
  EXPECT_EQ(h.C("Ledit20").Text(), "Bob");
  Apply();
  // Apply skips both values rather than creating the key for them, and still counts as a success.
  EXPECT_FALSE(h.KeyExists(Root::LocalMachine, kCurrentVersion));
  EXPECT_EQ(h.LastMessage(), kSuccess);
}

// Joins the caption and the first sub item with a blank, so a fact without a value ends in a
// blank. A row without sub items makes at(0) throw.
std::vector<std::string> Rows(const ui::Control& list) {
  std::vector<std::string> rows;
  for (const auto& item : list.Items()) rows.push_back(item.caption + " " + item.sub_items.at(0));
  return rows;
}

TEST_F(SystemPageTest, SystemFactsListsHardwareNameAndProcessor) {
  // The page is filled by a direct call, without being shown. Casting to a reference throws if
  // page 1 is of another type.
  auto& page = dynamic_cast<pages::SystemPage&>(*h.form.PageOf(1));
  h.SetSz(Root::LocalMachine, kHardware, "Identifier", "AT compatible");
  h.SetSz(Root::LocalMachine, kHardware, "SystemBiosDate", "01/02/20");
  h.SetDword(Root::LocalMachine, kProcessor, "~MHz", 2400);
  h.SetSz(Root::LocalMachine, kProcessor, "VendorIdentifier", "GenuineIntel");
  page.FillSystemInfoList();
  // Missing values keep their rows with an empty text. Four rows precede the processor facts, and
  // three more come from the processor key.
  EXPECT_EQ(Rows(page.InfoListView),
            (std::vector<std::string>{"Identifier: AT compatible", "System Bios Date: 01/02/20", "Video Bios Date: ",
                                      "Computer Name: BOX", "CPU Clock: 2400 MHz", "CPU Identifier: ",
                                      "CPU Vendor: GenuineIntel"}));

  page.InfoListView.ClearItems();
  h.SetSz(Root::LocalMachine, kProcessor, "~MHz", "fast");  // of the wrong type
  EXPECT_THROW(page.FillSystemInfoList(), registry::ERegistryException);
  // The throw comes at the fifth row, and the four rows already added stay in the list.
  EXPECT_EQ(page.InfoListView.Items().size(), 4u);

  page.InfoListView.ClearItems();
  h.backend.Open(Root::LocalMachine, kProcessor, registry::Access::Full)->DeleteValue("~MHz");
  page.FillSystemInfoList();
  // A missing clock reads N/A, unlike the missing CPU identifier above, which is left empty.
  EXPECT_EQ(Rows(page.InfoListView)[4], "CPU Clock: N/A");

  page.InfoListView.ClearItems();
  ASSERT_TRUE(h.backend.DeleteLeafKey(Root::LocalMachine, kProcessor));
  page.FillSystemInfoList();
  // Without the processor key its three rows are dropped altogether, leaving 7 - 3 = 4.
  EXPECT_EQ(page.InfoListView.Items().size(), 4u);
}

}  // namespace
}  // namespace veltrix::testing
