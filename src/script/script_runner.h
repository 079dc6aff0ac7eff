#pragma once
// The scripted driver of the form model behind veltrix-cli: statements that
// act as a user would, and JSON Lines that report what the program showed.
// A script is parsed and checked as a whole before its first statement runs,
// so an unknown statement, page or control, or a value of the wrong form,
// changes nothing. Lines read as they arrive (a program driving the CLI
// through a pipe) run one by one instead; a bad one is reported and skipped.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/form_model.h"
#include "platform/platform.h"
#include "ui/queued_dialogs.h"

namespace veltrix::app {

// A script that cannot run as written; the text names the culprit, on one line.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Statement {
  int number = 0;                  // 1-based position in the script
  std::string verb;                // "set"
  std::vector<std::string> words;  // the words after the verb
  std::string text;                // the text after the verb, as written
};

// Statements one per line; with `semicolons`, ';' separates them too (the -e
// form). Blank lines and lines starting with '#' are skipped; the first
// statement has the number `first`. Raises ScriptError for an unknown
// statement or a missing argument.
std::vector<Statement> ParseScript(std::string_view script, bool semicolons, int first = 1);

class ScriptRunner {
 public:
  // Writes one line of output, without its line end.
  using LineWriter = std::function<void(std::string_view line)>;
  // Reports dialogs as they are shown; the runner owns the queues' listeners.
  ScriptRunner(FormModel& form, ui::QueuedDialogs& dialogs, LineWriter out);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Raises ScriptError for an unknown page or control, a statement that does
  // not apply to the control's kind, or a value of the wrong form.
  void Check(const std::vector<Statement>& script) const;
  // Checks, then runs every statement. A statement that cannot run as the
  // program stands (an index past the end of a list) raises ScriptError.
  void Run(const std::vector<Statement>& script);

  // Parses, checks and runs one line read as the script arrives, with the
  // number after `number` (which it advances for a statement). A statement
  // that cannot run gets an "error" event and is skipped: its reason comes
  // back, nothing when it ran or the line holds no statement.
  std::optional<std::string> RunLine(std::string_view line, int& number);

  // Reports what the shell was asked to open or run.
  void ReportLaunch(const platform::LaunchRequest& request);

  // Turns a host path ("/home/me/tool.exe") that `drop` or `choose` names
  // into the machine's own path, "" when no drive of the machine holds it.
  // Without one (on Windows) paths are taken as written.
  using PathMapper = std::function<std::string(const std::string& host_path)>;
  void SetHostPathMapper(PathMapper mapper) { to_machine_ = std::move(mapper); }

 private:
  void Execute(const Statement& s);
  void Dump(const Statement& s);
  ui::Control& ControlNamed(const Statement& s, std::size_t word) const;
  // A path a statement names, as the machine knows it: host paths mapped, a
  // Windows path as written.
  std::string MachinePath(const Statement& s, const std::string& path) const;
  void Line(const std::string& json);

  FormModel& form_;
  ui::QueuedDialogs& dialogs_;
  LineWriter out_;
  PathMapper to_machine_;
};

// A shell that reports every request to `report`, then hands it to `inner`
// unless it is only to be reported (--dry-launch) or there is none.
class ReportingShell : public platform::Shell {
 public:
  ReportingShell(platform::Shell* inner, bool dry, std::function<void(const platform::LaunchRequest&)> report)
      : inner_(inner), dry_(dry), report_(std::move(report)) {}
  bool Recycle(const std::string& path) override { return inner_ && inner_->Recycle(path); }
  bool Move(const std::string& from, const std::string& to) override { return inner_ && inner_->Move(from, to); }
  std::string SpecialFolder(int csidl, bool create) override {
    return inner_ ? inner_->SpecialFolder(csidl, create) : "";
  }
  void Launch(const platform::LaunchRequest& request) override;
  bool RunControlPanelApplet(const std::string& module) override;
  bool ShowFileProperties(const std::string& path, const std::string& page) override;
  std::optional<platform::IconImage> LoadIcon(const std::string& module, int index) override {
    return inner_ ? inner_->LoadIcon(module, index) : std::nullopt;
  }
  std::string ResolveShortcut(const std::string& lnk) override;

 private:
  platform::Shell* inner_;
  bool dry_;
  std::function<void(const platform::LaunchRequest&)> report_;
};

}  // namespace veltrix::app
