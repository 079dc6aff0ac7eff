/*
 * Reads from each control whether it changed since it was shown and passes that on as the intent
 * of the registry write that carries its value.
 */
#include "pages/shared/control_writes.h"

#include <string>
#include <vector>

#include "platform/registry/registry_helpers.h"

namespace veltrix::pages {

// One changed control is enough to make the whole write Decided; an empty list gives Kept.
registry::WriteIntent IntentOf(std::initializer_list<const ui::Control*> controls) {
  for (const ui::Control* c : controls) {
    if (c->ChangedSinceShown()) return registry::WriteIntent::Decided;
  }
  return registry::WriteIntent::Kept;
}

registry::WriteIntent ItemIntentOf(const ui::Control& list, int index) {
  return list.ItemCheckChangedSinceShown(index) ? registry::WriteIntent::Decided : registry::WriteIntent::Kept;
}

void WriteCheck(registry::RegistrySession& reg, std::string_view name, const ui::Control& box) {
  // The scope is opened before the write and lasts until the method returns, so the write falls
  // inside it.
  registry::IntentScope intent(reg, IntentOf({&box}));
  reg.WriteBool(name, box.Checked());
}

void WriteControlTexts(registry::RegistrySession& reg, std::string_view path, bool can_create,
                       std::span<const std::string_view> names, std::initializer_list<const ui::Control*> edits) {
  std::vector<std::string> values;
  std::vector<registry::WriteIntent> intents;
  // Values and intents grow in step with the edits, so names must have the same length and order.
  for (const ui::Control* edit : edits) {
    values.push_back(edit->Text());
    intents.push_back(IntentOf({edit}));
  }
  registry::WriteRegStrings(reg, path, can_create, names, values, intents);
}

}  // namespace veltrix::pages
