#pragma once
// One entry of the change history: one step the user took (an Apply) and
// the registry changes it made, as their net effect.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry/change_recorder.h"

namespace veltrix::history {

struct Entry {
  std::uint64_t id = 0;
  std::int64_t time = 0;  // seconds since 1970-01-01 UTC
  std::string page;       // the page's caption, "misc"
  std::string action;     // "apply"
  // Written before the changes land; complete once they have.
  bool complete = false;
  bool undoable = true;
  std::vector<registry::RegChange> changes;
  bool operator==(const Entry&) const = default;
};

}  // namespace veltrix::history
