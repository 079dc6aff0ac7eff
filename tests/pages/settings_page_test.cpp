/*
 * Drives the preferences program over an in-memory registry, in-memory files and recorded effects,
 * and checks what start-up, the Settings page and the exit steps read, store and apply. The
 * fixture owns the registry and the files, while a Session is one program run built over them, so
 * a second Session shows what the first one left behind. Tests change controls by name, send Apply
 * or call FormClose, then compare the effects log, the dialog messages and the raw registry
 * values. Start-up already fills the effects log, so a test that wants the effects of one action
 * clears it first.
 */
#include "pages/settings_page.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/form_model.h"
#include "app/startup_sequence.h"
#include "platform/registry/memory_backend.h"
#include "platform/registry/registry_session.h"
#include "platform/registry/registry_text.h"
#include "support/memory_files.h"
#include "support/recording_effects.h"
#include "ui/control.h"
#include "ui/queued_dialogs.h"

namespace veltrix::prefs {
namespace {

using registry::Root;
namespace ValueType = registry::ValueType;
constexpr std::string_view kProductKey = "Software\\Tamsin Orlef\\Veltrix";
constexpr std::string_view kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kProgram = "C:\\Program Files\\Veltrix\\Veltrix.exe";
constexpr const char* kSkins = "C:\\Program Files\\Veltrix\\Skins";

// Whole files in memory that a folder listing finds, in the order they were added.
class ListedFiles : public testing::MemoryFiles {
 public:
  std::vector<std::string> order;
  void Add(const std::string& path, std::string text) {
    files[path] = std::move(text);
    // Add each path once: a second Add replaces the text in the map but puts the path in the order
    // again, so a listing would return it twice.
    order.push_back(path);
  }
  std::vector<platform::FileEntry> List(const std::string& folder) override {
    std::vector<platform::FileEntry> out;
    for (const std::string& path : order) {
      // The prefix test is case-sensitive and includes the backslash, so a folder whose name
      // merely starts the same does not match. For the Skins folder, "...\Skins\Blue.skn" comes
      // back as "Blue.skn". A path that was erased from the map stays in the order but is skipped
      // by the count check.
      if (files.count(path) && path.rfind(folder + "\\", 0) == 0)
        out.push_back({path.substr(folder.size() + 1), platform::Attr::Archive, 0, 0});
    }
    return out;
  }
};

// Autostart switch kept in a flag. An empty string from Enable or Disable means success; a
// non-empty refusal makes Enable return that text and leave the flag as it was, while Disable
// succeeds regardless.
class FakeSessionStart : public platform::SessionStart {
 public:
  bool enabled = false;
  std::string refusal;
  bool Enabled() override { return enabled; }
  std::string Enable() override {
    if (refusal.empty()) enabled = true;
    return refusal;
  }
  std::string Disable() override {
    enabled = false;
    return {};
  }
};

// One run of the program over a registry that outlives it: start-up, the
// Settings page, and the exit steps.
struct Session {
  Session(registry::MemoryBackend& backend, ListedFiles& files, platform::SessionStart* session = nullptr)
      : reg(backend), platform{&backend, &files, nullptr, nullptr, nullptr, "C:\\Program Files\\Veltrix"} {
    // These two fields are filled in before the form and the start-up sequence are built, since
    // both are handed the platform.
    platform.program_file = kProgram;
    platform.session_start = session;
    form = std::make_unique<app::FormModel>(reg, dialogs, platform);
    startup = std::make_unique<app::StartupSequence>(*form, platform, effects, app::FrontEnd::Script);
    // Start-up runs inside the constructor, so a test must put its registry values and files in
    // place before it builds the Session.
    startup->FormCreate();
  }
  // The result of Find is dereferenced unchecked, so the name must be that of an existing control.
  ui::Control& C(std::string_view name) { return *form->Controls().Find(name); }
  pages::SettingsPage& Page() { return *dynamic_cast<pages::SettingsPage*>(form->PageOf(pages::PageIds::Settings)); }
  void Show() { form->ShowPage(pages::PageIds::Settings); }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& m : dialogs.messages) out.push_back(m.text);
    return out;
  }

  // Declaration order matters: the form and the start-up sequence are built from the members above
  // them, and being last they are destroyed first, the sequence before the form it refers to.
  registry::RegistrySession reg;
  ui::QueuedDialogs dialogs;
  platform::Platform platform;
  testing::RecordingEffects effects;
  std::unique_ptr<app::FormModel> form;
  std::unique_ptr<app::StartupSequence> startup;
};

struct Settings : ::testing::Test {
  registry::MemoryBackend backend;
  ListedFiles files;

  void SetSz(std::string_view key, std::string_view name, std::string_view text) {
    backend.Create(Root::CurrentUser, key)->SetValue(name, {ValueType::Sz, registry::EncodeRegString(text)});
  }
  std::optional<registry::RegValue> Get(std::string_view key, std::string_view name) {
    auto k = backend.Open(Root::CurrentUser, key, registry::Access::Read);
    // A missing key and a missing value both give nullopt.
    return k ? k->QueryValue(name) : std::nullopt;
  }
  std::string SkinSetting() {
    auto v = Get(kProductKey, "SkinFile");
    // The marker keeps an absent value apart from one stored as an empty string.
    return v ? registry::DecodeRegString(v->data) : "<missing>";
  }
  std::optional<std::uint32_t> Dword(std::string_view name) {
    auto v = Get(kProductKey, name);
    if (!v || v->type != ValueType::Dword) return std::nullopt;
    // Returns the lowest byte only, which is enough for switches stored as 0 or 1; a stored 256
    // would read as 0. A value of another type counts as missing.
    return v->data[0];
  }
  std::optional<double> Opacity() {
    auto v = Get(kProductKey, "Opacity");
    // The opacity is stored as the eight raw bytes of a double, so the type and size are checked
    // before the bytes are copied into one.
    if (!v || v->type != ValueType::Binary || v->data.size() != 8) return std::nullopt;
    double x;
    std::memcpy(&x, v->data.data(), 8);
    return x;
  }
};

TEST_F(Settings, FirstStartCreatesTheKeyAppliesTheBuiltInSkinAndReadsEverySwitchAsOff) {
  Session run(backend, files);
  // Nothing was put into the registry beforehand, so the key can only come from the start-up in
  // the Session constructor.
  EXPECT_TRUE(backend.Open(Root::CurrentUser, kProductKey, registry::Access::Read));
  // The comparison covers the order as well: the skin comes first, then the switches. The opacity
  // of 200 is passed along even though blending is off.
  EXPECT_EQ(run.effects.log,
            (std::vector<std::string>{"skin built-in", "tray off", "hints off", "alpha off 200", "fade off"}));
  // Hints are off although the box starts checked and its default is checked.
  EXPECT_FALSE(run.C("bsCheckBox3").Checked());
  EXPECT_EQ(run.C("ABSpin").Value(), 200);
  // Resetting the page ticks the box, which shows that the default of the control and the value
  // read from an empty registry differ.
  run.form->DefaultPage(pages::PageIds::Settings);
  EXPECT_TRUE(run.C("bsCheckBox3").Checked());
  EXPECT_TRUE(run.Messages().empty());
}

TEST_F(Settings, EachSkinPickIsStoredAtExitAndChoosesTheLookOfTheNextStart) {
  files.Add(std::string(kSkins) + "\\Blue.skn", "QWidget { color: blue; }");
  // This file lies in the same folder but must not appear in the list, which offers skins only.
  files.Add(std::string(kSkins) + "\\notes.txt", "");
  struct Case {
    int item;
    std::string stored;
    std::string next_look;
  };
  // Items 0 and 1 are the two fixed entries and are stored as words; from item 2 on come the files
  // found, stored by full path.
  const Case cases[] = {{0, "None", "skin none"},
                        {1, "Default", "skin built-in"},
                        {2, std::string(kSkins) + "\\Blue.skn", "skin " + std::string(kSkins) + "\\Blue.skn"}};
  for (const Case& c : cases) {
    {
      // The inner block ends this run before the next one starts. The registry is not reset
      // between cases, so the second case starts with "None" stored by the first.
      Session run(backend, files);
      run.Show();
      EXPECT_EQ(run.C("SkinsBox").ItemCaptions(), (std::vector<std::string>{"<None>", "Veltrix (Default)", "Blue"}));
      EXPECT_EQ(run.C("SkinsBox").ItemIndex(), -1);  // the list does not show the setting
      run.effects.log.clear();
      run.C("SkinsBox").SetItemIndex(c.item);
      // A pick takes effect at once and only once; storing it waits for FormClose below.
      EXPECT_EQ(run.effects.log.size(), 1u) << c.item;
      run.startup->FormClose();
    }
    EXPECT_EQ(SkinSetting(), c.stored);
    Session next(backend, files);
    // The skin is the first effect of a start, so the front of the log is the look that the stored
    // setting produced.
    EXPECT_EQ(next.effects.log.front(), c.next_look) << c.stored;
  }
}

TEST_F(Settings, ASkinFileThatIsGoneAtStartGivesTheBuiltInSkinAndKeepsItsPath) {
  SetSz(kProductKey, "SkinFile", "C:\\Skins\\Gone.skn");
  Session run(backend, files);
  EXPECT_EQ(run.effects.log.front(), "skin built-in");
  // The fallback changes the look of this run only. Were it written back at exit, the user's
  // choice would be lost while the file is merely out of reach.
  run.startup->FormClose();
  EXPECT_EQ(SkinSetting(), "C:\\Skins\\Gone.skn");
}

TEST_F(Settings, ASkinAddedLaterIsListedAfterRefreshOnly) {
  Session run(backend, files);
  run.Show();
  // The upper-case extension checks that the skin filter ignores case; the caption expected below
  // drops the extension.
  files.Add(std::string(kSkins) + "\\Night.SKN", "QWidget { background: black; }");
  run.form->ShowPage(pages::PageIds::Miscellaneous);
  run.Show();
  // Only the two fixed entries are there: leaving the page and coming back does not read the
  // folder again.
  EXPECT_EQ(run.C("SkinsBox").Items().size(), 2u);
  run.form->RunCommand(app::PageCommand::Refresh);
  EXPECT_EQ(run.C("SkinsBox").ItemCaptions(), (std::vector<std::string>{"<None>", "Veltrix (Default)", "Night"}));
}

TEST_F(Settings, AFileThatIsNotAReadableSkinIsRefusedWithAMessageAndTheLookStays) {
  // The length of 6 is needed because the text holds a zero byte; without it the string would end
  // after "SKN" and carry no binary data.
  files.Add("C:\\Downloads\\Packed.skn", std::string("SKN\0\x01\x02", 6));
  files.Add("C:\\Downloads\\Plain.skn", "QWidget { color: red; }");
  // Starting from "None" rather than the default makes an unwanted change of the setting visible
  // in the checks below.
  SetSz(kProductKey, "SkinFile", "None");
  Session run(backend, files);
  run.Show();
  run.effects.log.clear();

  run.dialogs.QueueChoice("C:\\Downloads\\Packed.skn");
  run.C("bsSkinButton1").Click();
  EXPECT_EQ(run.Messages(), std::vector<std::string>{"\"C:\\Downloads\\Packed.skn\" is not a readable skin: it holds "
                                                     "binary data, not a style sheet. The current look is kept."});
  EXPECT_TRUE(run.effects.log.empty());
  EXPECT_EQ(run.startup->SkinFile(), "None");

  // A style sheet the window itself cannot draw is refused the same way.
  run.effects.draws_skins = false;
  // PickSkin is called directly here, so this refusal adds a message but no file dialog.
  EXPECT_FALSE(run.startup->PickSkin("C:\\Downloads\\Plain.skn"));
  EXPECT_EQ(run.dialogs.messages.size(), 2u);
  EXPECT_EQ(run.startup->SkinFile(), "None");

  run.effects.draws_skins = true;
  run.dialogs.QueueChoice("C:\\Downloads\\Plain.skn");
  run.C("bsSkinButton1").Click();
  EXPECT_EQ(run.startup->SkinFile(), "C:\\Downloads\\Plain.skn");
  // The next browse opens in the folder of the current skin, with the skin filter.
  run.C("bsSkinButton1").Click();
  // The three dialogs are the refused Packed.skn, the accepted Plain.skn and this last one, for
  // which no choice was queued.
  ASSERT_EQ(run.dialogs.file_dialogs.size(), 3u);
  EXPECT_EQ(run.dialogs.file_dialogs[2].request.initial, "C:\\Downloads");
  EXPECT_EQ(run.dialogs.file_dialogs[2].request.filter, "Skin files (*.skn)|*.skn");
  EXPECT_EQ(run.dialogs.file_dialogs[2].request.title, "Open file");
  EXPECT_EQ(run.startup->SkinFile(), "C:\\Downloads\\Plain.skn");  // cancelled: nothing changes
}

// The comparison is by exact text: another letter case or added quotes leave the box unticked
// although Windows would start the same program.
TEST_F(Settings, TheRunValueMustNameTheProgramExactly) {
  const std::pair<std::string, bool> cases[] = {
      {kProgram, true}, {"c:\\program files\\veltrix\\veltrix.exe", false}, {"\"" + std::string(kProgram) + "\"", false}};
  for (const auto& [value, checked] : cases) {
    SetSz(kRunKey, "Veltrix", value);
    Session run(backend, files);
    run.Show();
    EXPECT_EQ(run.C("bsCheckBox1").Checked(), checked) << value;
    // In the last two cases the box is already unticked, yet Apply must still remove the value, so
    // an entry that was not recognised does not survive. This also leaves the key without the
    // value for the next case.
    run.C("bsCheckBox1").SetChecked(false);
    run.form->RunCommand(app::PageCommand::Apply);
    EXPECT_FALSE(Get(kRunKey, "Veltrix")) << value;
  }
  Session run(backend, files);
  run.Show();
  run.C("bsCheckBox1").SetChecked(true);
  run.form->RunCommand(app::PageCommand::Apply);
  // Ticking the box writes the bare path without quotes, the one form that the first case reads
  // back as ticked.
  EXPECT_EQ(registry::DecodeRegString(Get(kRunKey, "Veltrix")->data), kProgram);
}

TEST_F(Settings, ApplyPutsThePreferencesIntoEffectAndStoresThem) {
  Session run(backend, files);
  run.Show();
  run.C("BlendCheck").SetChecked(true);
  run.C("ABSpin").SetValue(120);
  run.C("bsCheckBox2").SetChecked(true);
  run.effects.log.clear();
  run.form->RunCommand(app::PageCommand::Apply);
  // Apply runs the start-up effects again except the skin. Hints stay off because the first start
  // read them as off and the test did not touch that box.
  EXPECT_EQ(run.effects.log, (std::vector<std::string>{"tray on", "hints off", "alpha on 120", "fade off"}));
  EXPECT_EQ(run.Messages(), std::vector<std::string>{"Changes applied successfully."});
  EXPECT_EQ(Dword("AlphaBlend"), 1u);
  EXPECT_EQ(Opacity(), 120.0);
  EXPECT_FALSE(Get(kProductKey, "SkinFile"));  // Apply leaves the skin setting to the exit

  // Defaults then Apply: the documented defaults are stored.
  run.form->RunCommand(app::PageCommand::Defaults);
  // Defaults changes the controls and Apply stores them. ShowHints becomes 1 here, so the next
  // start finds a stored value and ticks the box, unlike a first start on an empty registry.
  run.form->RunCommand(app::PageCommand::Apply);
  EXPECT_EQ(Dword("MinimizeToTray"), 0u);
  EXPECT_EQ(Dword("ShowHints"), 1u);
  EXPECT_EQ(Dword("AlphaBlend"), 0u);
  EXPECT_EQ(Dword("Animation"), 0u);
  EXPECT_EQ(Opacity(), 200.0);

  // The next start reads them back; an opacity out of range is clamped by the spin edit.
  double big = 1000;
  std::vector<std::uint8_t> bytes(8);
  std::memcpy(bytes.data(), &big, 8);
  // Writes 1000 past the page, in the stored format of eight raw bytes; the next start must show
  // 250, the top of the range.
  backend.Create(Root::CurrentUser, kProductKey)->SetValue("Opacity", {ValueType::Binary, bytes});
  Session next(backend, files);
  EXPECT_TRUE(next.C("bsCheckBox3").Checked());
  EXPECT_EQ(next.C("ABSpin").Value(), 250);
}

TEST_F(Settings, WithASessionStartTheSwitchIsTheSessionEntryNotTheRunValue) {
  FakeSessionStart session;
  session.enabled = true;
  // This value names another program, so read as a Run value it would leave the box unticked; the
  // tick expected below can only come from the session entry.
  SetSz(kRunKey, "Veltrix", "C:\\elsewhere.exe");
  Session run(backend, files, &session);
  run.Show();
  EXPECT_TRUE(run.C("bsCheckBox1").Checked());
  run.C("bsCheckBox1").SetChecked(false);
  run.form->RunCommand(app::PageCommand::Apply);
  EXPECT_FALSE(session.enabled);
  EXPECT_TRUE(Get(kRunKey, "Veltrix"));  // the prefix's Session value is not the program's

  session.refusal = "Cannot write the autostart entry /x: Permission denied";
  run.C("bsCheckBox1").SetChecked(true);
  run.form->RunCommand(app::PageCommand::Apply);
  // The refusal text reaches the user unchanged and is the last message, so no success message
  // follows it.
  EXPECT_EQ(run.Messages().back(), session.refusal);
}

}  // namespace
}  // namespace veltrix::prefs
