/*
 * Flattens a page's registry keys into one text and compares such texts to tell whether the keys
 * changed. Take stores the text, ConfirmOverwrite builds a fresh one to compare with it, and a
 * Rewrite held during an Apply stores another when it is destroyed, so that the page's own writes
 * are not asked about next time.
 */
#include "pages/shared/shown_keys.h"

#include <utility>

#include "platform/registry/registry_session.h"
#include "ui/dialogs.h"

namespace veltrix::pages {

namespace {

constexpr const char* kChangedOutside =
    "Some of these entries were changed outside Veltrix since the page was shown. Overwrite them with this list?";

// Each field with its length first, so that no two contents read alike.
void AppendField(std::string& out, std::string_view field) {
  // The fields "a", "bc" give "1:a2:bc" and "ab", "c" give "2:ab1:c"; joined bare, both would read
  // "abc".
  out += std::to_string(field.size()) + ":";
  out += field;
}

// The key's values and subkeys, all the way down, as one text.
void AppendContent(registry::RegistrySession& reg, const std::string& path, std::string& out) {
  if (!reg.OpenKey(path, false)) return;
  AppendField(out, path);
  std::vector<std::string> names, subkeys;
  reg.GetValueNames(names);
  reg.GetKeyNames(subkeys);
  out += std::to_string(names.size()) + "v";
  for (const auto& name : names) {
    const auto value = reg.ReadValue(name);
    AppendField(out, name);
    out += std::to_string(value ? value->type : 0) + "t";
    if (value) AppendField(out, std::string_view(reinterpret_cast<const char*>(value->data.data()), value->data.size()));
  }
  // Closed before the descent, which opens further keys through the same session; the names are
  // already copied.
  reg.CloseKey();
  for (const auto& subkey : subkeys) AppendContent(reg, path + "\\" + subkey, out);
}

std::string Content(registry::RegistrySession& reg, const std::vector<ShownKey>& keys) {
  std::string out;
  for (const auto& key : keys) {
    // The session is left on the last key's root and view, so a caller sets its own root
    // afterwards.
    reg.SetRootKey(key.root, key.view);
    AppendContent(reg, key.path, out);
  }
  return out;
}

}  // namespace

void ShownKeys::Take(registry::RegistrySession& reg, std::vector<ShownKey> keys) {
  keys_ = std::move(keys);
  taken_ = Content(reg, keys_);
}

ShownKeys::Rewrite::~Rewrite() {
  // An exception leaving a destructor would end the program.
  try {
    shown_.taken_ = Content(reg_, shown_.keys_);
  } catch (const std::exception&) {
    shown_.Clear();  // what cannot be read now is not asked about later
  }
}

bool ShownKeys::ConfirmOverwrite(PageHost& host) {
  if (keys_.empty() || Content(host.Registry(), keys_) == taken_) return true;
  if (ui::ShowMessageBox(host.Dialogs(), kChangedOutside, ui::MessageKind::Warning, ui::MessageButtons::YesNo) ==
      ui::MessageResult::Yes)
    return true;
  host.CancelApply();
  return false;
}

}  // namespace veltrix::pages
