#pragma once
// The form-wide registry of controls by name, and the event guard: every user
// action runs as one event, and an exception that escapes the outermost event
// goes to the application-wide error handler instead of ending the program.
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace veltrix::ui {

class Control;

class ControlRegistry {
 public:
  ControlRegistry() = default;
  ControlRegistry(const ControlRegistry&) = delete;
  ControlRegistry& operator=(const ControlRegistry&) = delete;

  // nullptr when no control has that name (names compare exactly).
  Control* Find(std::string_view name) const;
  // Every control in creation order.
  const std::vector<Control*>& All() const { return controls_; }

  // Runs `action` as an event. Events nest (a handler setting a control raises
  // that control's change event); only the outermost one catches, so an
  // exception skips the rest of the whole event, as it would in a message loop.
  void RunEvent(const std::function<void()>& action);
  bool InEvent() const { return depth_ > 0; }

  // Receives every exception that escapes an outermost event. Without one,
  // the exception is dropped: no exception ends the program.
  void SetErrorHandler(std::function<void(const std::exception&)> handler) { error_handler_ = std::move(handler); }

 private:
  friend class Control;
  void Add(Control& control);
  void Remove(Control& control);

  std::vector<Control*> controls_;
  std::map<std::string, Control*, std::less<>> by_name_;
  int depth_ = 0;
  std::function<void(const std::exception&)> error_handler_;
};

// The controls of one page (or of the window's fixed parts), in creation
// order; they also join the form-wide registry.
class ControlGroup {
 public:
  explicit ControlGroup(ControlRegistry& registry) : registry_(registry) {}
  virtual ~ControlGroup() = default;
  ControlGroup(const ControlGroup&) = delete;
  ControlGroup& operator=(const ControlGroup&) = delete;

  ControlRegistry& Registry() const { return registry_; }
  const std::vector<Control*>& Members() const { return members_; }
  // Marks every member's state now as the one shown (Control::MarkShown).
  void MarkShown();

 private:
  friend class Control;
  ControlRegistry& registry_;
  std::vector<Control*> members_;
};

}  // namespace veltrix::ui
