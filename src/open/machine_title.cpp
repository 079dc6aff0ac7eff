/*
 * Builds a machine's menu label from its name, kind and running state, omitting the parentheses
 * when the kind title is empty.
 */
#include "open/open_machine.h"

namespace veltrix::open {

std::string MachineTitle(const FoundMachine& m) {
  std::string title = m.name;
  if (!m.kind_title.empty()) title.append(" (").append(m.kind_title).append(")");
  if (m.wine_running) title += " - Wine is running";
  return title;
}

}  // namespace veltrix::open
