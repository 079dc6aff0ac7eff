/*
 * Keeps a name map and a creation-order list of the same controls in step, and runs user actions
 * under one shared nesting counter. Controls are held as plain pointers, so each must be removed
 * before it dies.
 */
#include "ui/control_registry.h"

#include <algorithm>
#include <stdexcept>

#include "ui/control.h"

namespace veltrix::ui {

Control* ControlRegistry::Find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

void ControlRegistry::Add(Control& control) {
  // The map insert comes first, so a duplicate name throws before the list is touched.
  if (!by_name_.emplace(control.Name(), &control).second)
    throw std::logic_error("Duplicate control name " + control.Name());
  controls_.push_back(&control);
}

void ControlRegistry::Remove(Control& control) {
  auto it = by_name_.find(control.Name());
  // The pointer is compared as well, so removing a control that does not own the name leaves the
  // owner's entry alone.
  if (it != by_name_.end() && it->second == &control) by_name_.erase(it);
  std::erase(controls_, &control);
}

void ControlRegistry::RunEvent(const std::function<void()>& action) {
  if (depth_ > 0) {
    action();
    return;
  }
  struct Depth {
    int& d;
    explicit Depth(int& x) : d(x) { ++d; }
    ~Depth() { --d; }
  };
  try {
    // The guard lives inside the try block, so unwinding lowers depth_ before the handler runs; an
    // event started by the handler is outermost again.
    Depth guard(depth_);
    action();
  } catch (const std::exception& e) {
    if (error_handler_) error_handler_(e);
  }
}

void ControlGroup::MarkShown() {
  for (Control* c : members_) c->MarkShown();
}

}  // namespace veltrix::ui
