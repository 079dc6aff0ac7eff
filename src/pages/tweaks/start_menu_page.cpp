/*
 * Edits one special Start menu item, stored as a shell class in the registry, and two per-user
 * Start menu policy flags. Load copies the stored values into the controls, and Apply writes the
 * whole registration back, fixed parts included. Only the controls carry the item between the two,
 * so each field must be read from and written to the same registry value. Both use the host's
 * registry session and switch its root key between HKEY_CLASSES_ROOT and HKEY_CURRENT_USER before
 * opening keys there. A label previews the item during editing and opens its target on a click.
 */
#include "pages/tweaks/start_menu_page.h"

#include <array>
#include <string>
#include <string_view>

#include "pages/shared/browse_edit.h"
#include "pages/shared/control_writes.h"
#include "pages/shared/icon_preview.h"
#include "pages/shared/trademark_edit.h"
#include "platform/platform.h"
#include "platform/registry/key_paths.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"
#include "ui/dialogs.h"
#include "ui/integer_text.h"

namespace veltrix::pages {

namespace {
using registry::Root;

// The special item's shell class (HKEY_CLASSES_ROOT) and the fixed parts of
// its registration, which belong to the platform's shell.
constexpr std::string_view kClassKey = registry::KeyPaths[7];
constexpr std::string_view kClassId = "{2559a1f6-21d7-11d4-bdaf-00c04f60b9f0}";
constexpr std::string_view kDefaultIcon = "\\DefaultIcon";
constexpr std::string_view kInProcServer = "\\InProcServer32";
constexpr std::string_view kServerFile = "%SystemRoot%\\system32\\shdocvw.dll";
constexpr std::string_view kThreadingModel = "ThreadingModel";
constexpr std::string_view kApartment = "Apartment";
constexpr std::string_view kInstance = "\\Instance";
constexpr std::string_view kInstanceClass = "{3f454f0e-42ae-4d7c-8ea3-328250d6e272}";
constexpr std::string_view kPropertyBag = "\\Instance\\InitPropertyBag";
constexpr std::string_view kPropertyBagClass = "{13709620-C279-11CE-A49E-444553540000}";
constexpr std::string_view kShellExecute = "ShellExecute";
// No leading backslash in this name or the next, because CreateKey takes both relative to the open
// class key; the names that start with a backslash are suffixes for ClassPath.
constexpr std::string_view kShellex = "Shellex";
constexpr std::string_view kContextMenuHandlers = "Shellex\\ContextMenuHandlers";
constexpr std::string_view kMayChangeDefaultMenu = "\\Shellex\\MayChangeDefaultMenu";
constexpr std::string_view kShellFolder = "\\ShellFolder";
constexpr std::string_view kAttributes = "Attributes";
constexpr std::string_view kInfoTip = "InfoTip";
constexpr std::string_view kCommand = "Command";
constexpr std::string_view kParam1 = "Param1";
constexpr std::string_view kDefaultValue = "";

// Names in these arrays pair by position with the controls or texts given in Apply: the default
// value takes LEdit1 and InfoTip takes LEdit2.
constexpr std::array<std::string_view, 2> kCaptionValues = {kDefaultValue, kInfoTip};
constexpr std::array<std::string_view, 1> kDefaultValueOnly = {kDefaultValue};
constexpr std::array<std::string_view, 1> kClassIdValue = {"CLSID"};
// Same order as the bag and bag_intents arrays in Apply; Command takes LEdit3 and Param1 takes
// LEdit4, the pairing that Load reads back.
constexpr std::array<std::string_view, 4> kPropertyBagValues = {"CLSID", "Method", kCommand, kParam1};

// The Start menu policy flags (HKEY_CURRENT_USER), REG_DWORD 1 or 0.
constexpr std::string_view kNoRun = "NoRun";
constexpr std::string_view kNoClose = "NoClose";

constexpr std::int32_t kIndexMin = 0;
constexpr std::int32_t kIndexMax = 256;
constexpr const char* kIconFilter =
    "Icon files (*.ico,*.exe,*.dll,*.cpl,*.ocx)|*.ico;*.exe;*.dll;*.cpl;*.ocx|All files|*.*";
constexpr const char* kAllFilesFilter = "All files (*.*)|*.*";
constexpr const char* kCannotOpen = "%s can't be opened. Check the path or file name.";

// Joins without adding a separator, so sub must bring its own leading backslash; with no argument
// the result is the class key itself.
std::string ClassPath(std::string_view sub = {}) { return std::string(kClassKey) + std::string(sub); }
std::string ExplorerPolicies() { return std::string(registry::PoliciesKey) + "\\Explorer"; }

// Replaces the first "%s" only, and the pattern must contain one: otherwise find returns npos and
// replace throws std::out_of_range. A "%s" inside text is left as it is.
std::string Fill(std::string_view pattern, const std::string& text) {
  std::string out(pattern);
  out.replace(out.find("%s"), 2, text);
  return out;
}
}  // namespace

StartMenuPage::StartMenuPage(PageHost& host) : Page(host, PageIds::StartMenu) {
  SpinEdit2.SetRange(kIndexMin, kIndexMax);
  Image3.SetVisible(false);
  MakeBrowseEdit(host, Ledit5, BrowseKind::File, kIconFilter);
  for (ui::Control* edit : {&LEdit1, &LEdit2, &LEdit3}) MakeTrademarkEdit(*edit);
  // Label12 acts as a live sample of the item, with its caption and hint taken from the fields
  // before anything is applied.
  LEdit1.OnChange = [this] { Label12.SetCaption(LEdit1.Text()); };  // LEdit1Change
  LEdit2.OnChange = [this] { Label12.SetHint(LEdit2.Text()); };     // LEdit2Change
  // Path and index together name one icon, so a change to either redraws the preview through the
  // same handler.
  Ledit5.OnChange = [this] { LEdit5Change(); };
  SpinEdit2.OnChange = [this] { LEdit5Change(); };
  Label12.OnClick = [this] { Label12Click(); };
  Button9.OnClick = [this] { Button9Click(); };
  Button21.OnClick = [this] { Button21Click(); };
}

// Keys are opened with false, so loading does not create them; where one cannot be opened, the
// fields it feeds keep their present contents.
void StartMenuPage::Load() {
  auto& reg = Host().Registry();
  reg.SetRootKey(Root::CurrentUser);
  CheckBox6.SetChecked(registry::ReadPolicyFlag(reg, ExplorerPolicies(), kNoRun));
  CheckBox7.SetChecked(registry::ReadPolicyFlag(reg, ExplorerPolicies(), kNoClose));

  reg.SetRootKey(Root::ClassesRoot);
  if (reg.OpenKey(ClassPath(), false)) {
    LEdit1.SetText(reg.ReadString(kDefaultValue));
    LEdit2.SetText(reg.ReadString(kInfoTip));
    reg.CloseKey();
  }
  if (reg.OpenKey(ClassPath(kDefaultIcon), false)) {
    // A malformed index raises the conversion error before the path is set.
    if (auto parts = SplitIconReference(reg.ReadString(kDefaultValue))) {
      // Index and path come from one string, the form Apply writes. If the string yields no parts,
      // both fields stay as they are.
      SpinEdit2.SetValue(ui::StrToInt(parts->index));
      Ledit5.SetText(parts->path);
    }
    reg.CloseKey();
  }
  if (reg.OpenKey(ClassPath(kPropertyBag), false)) {
    LEdit3.SetText(reg.ReadString(kCommand));
    LEdit4.SetText(reg.ReadString(kParam1));
    reg.CloseKey();
  }
}

// Keys are opened or written with true here, so a class that does not exist yet is built up in
// full. A block whose OpenKey returns false is skipped and the later ones still run.
void StartMenuPage::Apply() {
  auto& reg = Host().Registry();
  reg.SetRootKey(Root::ClassesRoot);
  WriteControlTexts(reg, ClassPath(), true, kCaptionValues, {&LEdit1, &LEdit2});
  // The path "C:\Icons\a.dll" with index 3 is stored as "C:\Icons\a.dll,3".
  const std::array<std::string, 1> icon = {Ledit5.Text() + "," + std::to_string(SpinEdit2.Value())};
  // Two controls feed this single value, so its intent has to be taken from both; with Ledit5
  // alone, a change of index would not be considered.
  const std::array<registry::WriteIntent, 1> icon_intent = {IntentOf({&Ledit5, &SpinEdit2})};
  registry::WriteRegStrings(reg, ClassPath(kDefaultIcon), true, kDefaultValueOnly, icon, icon_intent);
  if (reg.OpenKey(ClassPath(kInProcServer), true)) {
    // Written as an expandable string because the path holds %SystemRoot%; in a plain string value
    // the variable would stay literal text for readers.
    reg.WriteExpandString(kDefaultValue, kServerFile);
    reg.WriteString(kThreadingModel, kApartment);
    reg.CloseKey();
  }
  const std::array<std::string, 1> instance = {std::string(kInstanceClass)};
  registry::WriteRegStrings(reg, ClassPath(kInstance), true, kClassIdValue, instance);
  const std::array<std::string, 4> bag = {std::string(kPropertyBagClass), std::string(kShellExecute), LEdit3.Text(),
                                          LEdit4.Text()};
  // The first two values are constants with no control behind them, so they take the session's
  // current intent, while the last two follow their own edits.
  const std::array<registry::WriteIntent, 4> bag_intents = {reg.Intent(), reg.Intent(), IntentOf({&LEdit3}),
                                                            IntentOf({&LEdit4})};
  registry::WriteRegStrings(reg, ClassPath(kPropertyBag), true, kPropertyBagValues, bag, bag_intents);
  if (reg.OpenKey(ClassPath(), true)) {
    // Relative to the class key: a key that cannot be made raises "Failed to create key".
    reg.CreateKey(kShellex);
    reg.CreateKey(kContextMenuHandlers);
    const std::array<std::string, 1> empty = {std::string()};
    // The handler's subkey is named by the class id itself. The backslash is added by hand since
    // kContextMenuHandlers has none.
    registry::WriteRegStrings(reg, ClassPath("\\" + std::string(kContextMenuHandlers) + "\\" + std::string(kClassId)),
                              true, kDefaultValueOnly, empty);
    registry::WriteRegStrings(reg, ClassPath(kMayChangeDefaultMenu), true, kDefaultValueOnly, empty);
    reg.CloseKey();
  }
  if (reg.OpenKey(ClassPath(kShellFolder), true)) {
    reg.WriteInteger(kAttributes, 0);
    reg.CloseKey();
  }

  // The policy flags belong to the user; without this switch their path would be looked up under
  // HKEY_CLASSES_ROOT.
  reg.SetRootKey(Root::CurrentUser);
  if (reg.OpenKey(ExplorerPolicies(), true)) {
    WriteCheck(reg, kNoRun, CheckBox6);
    WriteCheck(reg, kNoClose, CheckBox7);
    reg.CloseKey();
  }
}

// Changes the controls only; the registry keeps its values until Apply runs.
void StartMenuPage::Defaults() {
  for (ui::Control* edit : {&LEdit1, &LEdit2, &LEdit3, &LEdit4, &Ledit5}) edit->SetText("");
  SpinEdit2.SetValue(0);
  CheckBox6.SetChecked(false);
  CheckBox7.SetChecked(false);
}

void StartMenuPage::LEdit5Change() { ShowIconPreview(Host(), Image3, Ledit5.Text(), SpinEdit2.Value()); }

void StartMenuPage::Label12Click() {
  // As the shell's open verb: a path of the machine that names nothing
  // cannot be opened, nor can anything the shell refuses.
  const std::string target = LEdit4.Text();
  // Stays false for an empty target, a missing shell service, a drive path that is not found and a
  // PlatformError, so these cases all end in the one message below.
  bool opened = false;
  platform::Shell* shell = Host().Platform().shell;
  // A colon as second character marks a drive path: "C:\Tools" is local, while "notepad.exe" and
  // "\\server\share" are not. The size test comes first to keep target[1] within the text.
  const bool local = target.size() >= 2 && target[1] == ':';
  // A drive path also needs the file service, because the existence test below goes through that
  // pointer; other targets go to the shell unchecked.
  if (shell && !target.empty() && (!local || Host().Platform().files)) {
    try {
      if (!local || Host().Platform().files->Attributes(target)) {
        // The flag is set after Launch returns, so a throw from it leaves opened false and leads
        // to the message.
        shell->Launch({"open", target, ""});
        opened = true;
      }
    } catch (const platform::PlatformError&) {
    }
  }
  if (!opened)
    ui::ShowMessageBox(Host().Dialogs(), Fill(kCannotOpen, target), ui::MessageKind::Error, ui::MessageButtons::Ok);
}

// Shares LEdit4 with the folder button, so the later choice replaces the earlier one; a dialog
// that returns no path leaves the field untouched.
void StartMenuPage::Button9Click() {
  if (auto path = Host().Dialogs().OpenFile({kOpenFileTitle, kAllFilesFilter, {}})) LEdit4.SetText(*path);
}

void StartMenuPage::Button21Click() {
  if (auto path = Host().Dialogs().SelectFolder({kSelectFolderTitle, {}, {}})) LEdit4.SetText(*path);
}

}  // namespace veltrix::pages
