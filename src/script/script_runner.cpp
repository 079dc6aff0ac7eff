/*
 * Turns script text into statements, checks them against the form, and then plays them as user
 * actions, writing results as JSON lines through out_. ParseScript splits and numbers the text;
 * Run passes the list to Check and then to Execute; RunLine does this for a single line and
 * reports a ScriptError as an event. Execute relies on Check and dereferences parsed values
 * without testing them again. Notices and dialogs report through callbacks set in the constructor.
 * ReportingShell reports launches and holds them back in a dry run.
 */
#include "script/script_runner.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/text_helpers.h"
#include "pages/page_table.h"
#include "script/control_dump.h"
#include "script/json_lines.h"
#include "script/statement_table.h"
#include "ui/integer_text.h"

namespace veltrix::app {

namespace {
using ui::ControlKind;

// Check and Execute both read this table, so a command added here is accepted and run without
// further changes.
constexpr std::array<std::pair<std::string_view, PageCommand>, 4> kCommands = {{{"apply", PageCommand::Apply},
                                                                                 {"refresh", PageCommand::Refresh},
                                                                                 {"defaults", PageCommand::Defaults},
                                                                                 {"help", PageCommand::Help}}};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

using base::Trim;

// The text after the first `n` words.
std::string_view RestAfter(std::string_view text, std::size_t n) {
  // Words are cut at blanks alone here, without regard to quotes, unlike in Words: a quoted first
  // word that holds a blank counts as two.
  for (std::size_t i = 0; i < n; ++i) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && !IsBlank(text.front())) text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

// Words split at blanks; a word in double quotes may hold blanks.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    // Trailing blanks end here, so they do not add an empty word.
    if (i == text.size()) break;
    std::string word;
    if (text[i] == '"') {
      std::size_t end = text.find('"', i + 1);
      // A quote that is not closed takes the rest of the text as its word.
      if (end == std::string_view::npos) end = text.size();
      word = std::string(text.substr(i + 1, end - i - 1));
      // The next word starts right behind the closing quote, even without a blank: "a"b gives the
      // two words a and b.
      i = end + 1;
    } else {
      while (i < text.size() && !IsBlank(text[i])) word += text[i++];
    }
    out.push_back(std::move(word));
  }
  return out;
}

// Wraps the text for a message; quotes inside it are not escaped.
std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  out += s;
  out += '"';
  return out;
}

// Being noreturn, it lets callers use an optional or a pointer right after the test that calls it,
// and end a switch case without a break.
[[noreturn]] void Fail(const Statement& s, const std::string& why) {
  throw ScriptError("statement " + std::to_string(s.number) + " (" + s.verb + "): " + why);
}

std::optional<bool> OnOff(std::string_view word) {
  if (word == "on") return true;
  if (word == "off") return false;
  return std::nullopt;
}

std::optional<int> Index(std::string_view word, int min) {
  auto n = ui::TryStrToInt(word);
  // The hexadecimal spellings are turned away whatever the number parser accepts, so "$A" and
  // "0x1" are no index. `min` is -1 where "none" is a valid choice and 0 where a row or column is
  // required.
  if (!n || *n < min || word.find_first_of("$xX") != std::string_view::npos) return std::nullopt;
  return *n;
}

bool IsKey(std::string_view key) {
  if (key == "Enter" || key == "Space" || key == "Escape") return true;
  // A single character must be an ASCII letter; digits and punctuation are refused.
  if (key.size() == 1) return (key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z');
  if (key.size() >= 2 && key[0] == 'F') {
    auto n = ui::TryStrToInt(key.substr(1));
    // The character after the F is tested too, so "F+5" is refused even if the number parser takes
    // a sign. "F12" passes and "F13" does not.
    return n && *n >= 1 && *n <= 12 && key[1] != ' ' && key[1] != '+' && key[1] != '-';
  }
  return false;
}

// How the value of a "set" statement is read. Check and Execute both switch on it, so a new form
// needs a case in each.
enum class SetForm { OnOff, Text, Memo, Number, ItemText, Index, None };

SetForm FormOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::MenuItem: return SetForm::OnOff;
    case ControlKind::Edit: return SetForm::Text;
    case ControlKind::Memo: return SetForm::Memo;
    case ControlKind::SpinEdit: return SetForm::Number;
    case ControlKind::ComboBox: return SetForm::ItemText;
    case ControlKind::RadioGroup:
    case ControlKind::ListBox:
    case ControlKind::CheckListBox:
    case ControlKind::ListView:
    case ControlKind::PageControl:
    case ControlKind::Panel: return SetForm::Index;
    default: return SetForm::None;
  }
}

// Decides which controls "check" and "edit" accept; "set" can select by index in more kinds than
// these.
bool HasRows(ControlKind kind) {
  return kind == ControlKind::ListView || kind == ControlKind::CheckListBox || kind == ControlKind::ListBox;
}

// Lets a one-line statement carry a text of several lines: a\nb becomes two lines. A backslash
// before any other character stays as it is, so there is no way to write a literal backslash
// followed by n.
std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void CheckRow(const Statement& s, const ui::Control& c, int index) {
  // -1 passes as "no row"; callers that need a real row have already parsed the index with a
  // minimum of 0. With three items, 2 is the last index accepted.
  if (index < -1 || index >= static_cast<int>(c.Items().size()))
    Fail(s, "index " + std::to_string(index) + " is out of range for " + c.Name() + " (" +
                std::to_string(c.Items().size()) + " items)");
}
}  // namespace

// `first` is the number given to the first statement. Blank lines and comments are skipped without
// using up a number, so the numbers in messages count statements and not lines.
std::vector<Statement> ParseScript(std::string_view script, bool semicolons, int first) {
  std::vector<Statement> out;
  int number = first - 1;
  std::size_t start = 0;
  // With <= an empty last piece is still read and then skipped; after the last piece start is
  // script.size() + 1, which ends the loop.
  while (start <= script.size()) {
    // The split comes before words are formed, so with `semicolons` on, a ';' inside quotes or in
    // a comment also ends the piece.
    std::size_t end = script.find_first_of(semicolons ? "\n;" : "\n", start);
    if (end == std::string_view::npos) end = script.size();
    std::string_view line = Trim(script.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    Statement s;
    s.number = ++number;
    s.words = Words(line);
    s.verb = s.words.front();
    s.words.erase(s.words.begin());
    // The arguments are kept twice: in `words` split and without quotes, in `text` as they were
    // written, for values where blanks and quotes belong to the content.
    s.text = std::string(RestAfter(line, 1));
    const StatementInfo* verb = FindStatement(s.verb);
    if (!verb) throw ScriptError("statement " + std::to_string(s.number) + ": unknown statement " + Quote(s.verb));
    // Check and Execute index `words` directly for required arguments and depend on this minimum.
    if (s.words.size() < verb->min_words) Fail(s, "missing argument");
    out.push_back(std::move(s));
  }
  return out;
}

ScriptRunner::ScriptRunner(FormModel& form, ui::QueuedDialogs& dialogs, LineWriter out)
    : form_(form), dialogs_(dialogs), out_(std::move(out)) {
  form_.OnNotice = [this](const std::string& text) { Line(JsonObject().Add("event", "notice").Add("text", text).Str()); };
  dialogs_.on_message = [this](const ui::MessageRecord& m) {
    Line(JsonObject()
             .Add("event", "message")
             .Add("kind", ui::KindName(m.kind))
             .Add("text", m.text)
             .Add("buttons", ui::ButtonsName(m.buttons))
             .Add("answer", ui::ResultName(m.answer))
             .Str());
  };
  dialogs_.on_input = [this](const ui::InputRecord& r) {
    JsonObject o;
    o.Add("event", "input").Add("caption", r.caption).Add("prompt", r.prompt).Add("text", r.text);
    // Null means that no answer was given, which an empty text would not show.
    r.answer ? o.Add("answer", *r.answer) : o.AddNull("answer");
    Line(o.Str());
  };
  dialogs_.on_file_dialog = [this](const ui::FileDialogRecord& r) {
    JsonObject o;
    o.Add("event", "dialog")
        .Add("type", r.type)
        .Add("title", r.request.title)
        .Add("filter", r.request.filter)
        .Add("initial", r.request.initial);
    r.answer ? o.Add("answer", *r.answer) : o.AddNull("answer");
    Line(o.Str());
  };
}

ScriptRunner::~ScriptRunner() { form_.OnNotice = nullptr; }

void ScriptRunner::Line(const std::string& json) { out_(json); }

void ScriptRunner::ReportLaunch(const platform::LaunchRequest& request) {
  Line(JsonObject()
           .Add("event", "launch")
           .Add("verb", request.verb)
           .Add("target", request.target)
           .Add("parameters", request.parameters)
           .Str());
}

// Only a path that starts with '/' is mapped, and only when a mapping has been set; others pass
// unchanged. An empty result of the mapping counts as a failure of the statement.
std::string ScriptRunner::MachinePath(const Statement& s, const std::string& path) const {
  if (!to_machine_ || !path.starts_with('/')) return path;
  std::string mapped = to_machine_(path);
  if (mapped.empty()) Fail(s, "no drive of the machine holds " + Quote(path));
  return mapped;
}

// The control still belongs to the form; the reference is looked up anew for each statement and is
// not stored.
ui::Control& ScriptRunner::ControlNamed(const Statement& s, std::size_t word) const {
  auto* c = form_.Controls().Find(s.words.at(word));
  if (!c) Fail(s, "unknown control " + Quote(s.words[word]));
  return *c;
}

// Finds mistakes in the whole script before its first statement has had any effect. What depends
// on the state at that moment, such as the number of rows or the captions in a list, is left to
// Execute, since earlier statements can change it.
void ScriptRunner::Check(const std::vector<Statement>& script) const {
  for (const auto& s : script) {
    const std::string& v = s.verb;
    if (v == "show") {
      if (!pages::FindPage(s.words[0])) Fail(s, "unknown page " + Quote(s.words[0]));
    } else if (v == "set") {
      auto& c = ControlNamed(s, 0);
      // Taken from the raw text, so a value may hold blanks without quotes, and quotes in it are
      // kept.
      std::string value(RestAfter(s.text, 1));
      switch (FormOf(c.Kind())) {
        case SetForm::OnOff:
          if (!OnOff(value)) Fail(s, c.Name() + " takes on or off, not " + Quote(value));
          break;
        case SetForm::Number:
          if (!ui::TryStrToInt(value)) Fail(s, c.Name() + " takes a number, not " + Quote(value));
          break;
        case SetForm::Index:
          if (!Index(value, -1)) Fail(s, c.Name() + " takes an index (-1 for none), not " + Quote(value));
          break;
        case SetForm::ItemText:
          if (value.empty()) Fail(s, c.Name() + " takes an item's text");
          break;
        case SetForm::None:
          Fail(s, c.Name() + " is a " + std::string(KindName(c.Kind())) + " and cannot be set");
        case SetForm::Text:
        case SetForm::Memo:
          break;
      }
    } else if (v == "check" || v == "edit") {
      auto& c = ControlNamed(s, 0);
      if (!HasRows(c.Kind())) Fail(s, c.Name() + " has no rows");
      if (!Index(s.words[1], 0)) Fail(s, "bad index " + Quote(s.words[1]));
      // Needs exactly three words, so "check list 0 on now" is refused here and not taken as "on".
      if (v == "check" && (!OnOff(s.words[2]) || s.words.size() > 3))
        Fail(s, "takes on or off, not " + Quote(RestAfter(s.text, 2)));
    } else if (v == "click" || v == "dblclick" || v == "leave") {
      ControlNamed(s, 0);
    } else if (v == "key") {
      ControlNamed(s, 0);
      if (!IsKey(s.words[1])) Fail(s, "unknown key " + Quote(s.words[1]));
    } else if (v == "header") {
      auto& c = ControlNamed(s, 0);
      if (c.Kind() != ControlKind::ListView) Fail(s, c.Name() + " has no column headers");
      if (!Index(s.words[1], 0)) Fail(s, "bad column " + Quote(s.words[1]));
    } else if (v == "command") {
      bool known = false;
      for (const auto& [name, command] : kCommands) known = known || name == s.words[0];
      if (!known) Fail(s, "unknown command " + Quote(s.words[0]));
    } else if (v == "answer") {
      auto r = ui::ParseResult(s.words[0]);
      if (!r) Fail(s, "unknown answer " + Quote(s.words[0]));
      // Only an ok answer can carry a typed text; with another answer the text would have no use.
      if (s.words.size() > 1 && *r != ui::MessageResult::Ok) Fail(s, "only ok takes a text");
    } else if (v == "dump") {
      // Without names the loop does nothing, and Dump takes the controls of the shown page.
      for (std::size_t i = 0; i < s.words.size(); ++i) ControlNamed(s, i);
    } else if (v == "drop") {
      // Called for its exception alone: a path that cannot be mapped stops the script before it
      // starts. Execute maps the path again.
      for (const auto& path : s.words) MachinePath(s, path);
    } else if (v == "choose") {
      if (const std::string path(Trim(s.text)); path != "cancel") MachinePath(s, path);
    }
  }
}

// An exception from Execute ends the run: statements before it keep their effect and those after
// it are not tried.
void ScriptRunner::Run(const std::vector<Statement>& script) {
  Check(script);
  for (const auto& s : script) {
    Execute(s);
    // What background work handed to the UI thread meanwhile, as the window's event loop runs it.
    form_.UiQueue().RunPending();
  }
}

// Runs one line of an interactive session. `number` belongs to the caller and goes up for a
// statement even if it fails, but not for a blank line or a comment. The error text is both
// written as an event and returned; nothing returned means success or nothing to do. Exceptions
// other than ScriptError pass through.
std::optional<std::string> ScriptRunner::RunLine(std::string_view line, int& number) {
  // Only the text up to the first line break is used; without one, find gives npos and substr
  // takes the whole line.
  const std::string_view statement = Trim(line.substr(0, line.find('\n')));
  if (statement.empty() || statement.front() == '#') return std::nullopt;
  try {
    Run(ParseScript(statement, false, ++number));
  } catch (const ScriptError& e) {
    Line(JsonObject().Add("event", "error").Add("text", e.what()).Str());
    return e.what();
  }
  return std::nullopt;
}

// Verbs are compared in one chain, and one that matches no branch does nothing. Tests that need
// the current state of the form are made here and can still fail halfway through a script.
void ScriptRunner::Execute(const Statement& s) {
  const std::string& v = s.verb;
  auto& events = form_.Controls();
  if (v == "show") {
    const auto* page = pages::FindPage(s.words[0]);
    // A number picks a Disk Cleanup sub-page; the caption keeps the visible one.
    bool by_id = s.words[0] != page->caption;
    form_.ShowPage(page->id, by_id);
  } else if (v == "set") {
    auto& c = ControlNamed(s, 0);
    if (!c.Enabled()) return;  // a user cannot change a disabled control
    std::string value(RestAfter(s.text, 1));
    switch (FormOf(c.Kind())) {
      case SetForm::OnOff: events.RunEvent([&] { c.SetChecked(*OnOff(value)); }); break;
      case SetForm::Text: events.RunEvent([&] { c.SetText(value); }); break;
      case SetForm::Memo: events.RunEvent([&] { c.SetText(Unescape(value)); }); break;
      case SetForm::Number: events.RunEvent([&] { c.SetValue(*ui::TryStrToInt(value)); }); break;
      case SetForm::Index: {
        int index = *Index(value, -1);
        // Tested outside the event, so a bad index is reported before any row changes its
        // highlight.
        CheckRow(s, c, index);
        events.RunEvent([&] {
          // As a click on a row: it alone is highlighted, and it has the focus.
          if (c.Kind() == ui::ControlKind::ListView) {
            for (int i = 0; i < static_cast<int>(c.Items().size()); ++i) c.SetItemSelected(i, i == index);
          }
          c.SetItemIndex(index);
        });
        break;
      }
      case SetForm::ItemText: {
        // Kept in a local because both iterators must come from the same list. The match is exact,
        // letter case included, and of equal captions the first is chosen.
        auto captions = c.ItemCaptions();
        auto it = std::find(captions.begin(), captions.end(), value);
        if (it == captions.end()) Fail(s, c.Name() + " has no item " + Quote(value));
        events.RunEvent([&] { c.SetItemIndex(static_cast<int>(it - captions.begin())); });
        break;
      }
      case SetForm::None: break;
    }
  } else if (v == "check") {
    auto& c = ControlNamed(s, 0);
    int index = *Index(s.words[1], 0);
    CheckRow(s, c, index);
    // The range is tested first, so a bad index is an error even on a disabled control; a valid
    // one is then ignored there.
    if (c.Enabled()) events.RunEvent([&] { c.SetItemChecked(index, *OnOff(s.words[2])); });
  } else if (v == "edit") {
    auto& c = ControlNamed(s, 0);
    int index = *Index(s.words[1], 0);
    CheckRow(s, c, index);
    // The new text is whatever follows the control and the index, blanks inside it included; it
    // may be empty.
    c.EditItem(index, std::string(RestAfter(s.text, 2)));
  } else if (v == "click") {
    ControlNamed(s, 0).Click();
  } else if (v == "dblclick") {
    ControlNamed(s, 0).DblClick();
  } else if (v == "leave") {
    ControlNamed(s, 0).Leave();
  } else if (v == "key") {
    // The window sees keys first: F1-F4 are its commands.
    if (!form_.PreviewKey(s.words[1])) ControlNamed(s, 0).KeyDown(s.words[1]);
  } else if (v == "header") {
    ControlNamed(s, 0).HeaderClick(*Index(s.words[1], 0));
  } else if (v == "command") {
    for (const auto& [name, command] : kCommands) {
      if (name == s.words[0]) form_.RunCommand(command);
    }
  } else if (v == "answer") {
    auto r = *ui::ParseResult(s.words[0]);
    std::optional<std::string> text;
    // Left unset when the statement has no text, so the dialogs can tell "no text given" from a
    // given one.
    if (s.words.size() > 1) text = std::string(RestAfter(s.text, 1));
    // The answer is only queued here, so the statement has to come before the one that opens the
    // message.
    dialogs_.QueueAnswer(r, std::move(text));
  } else if (v == "choose") {
    // The whole text is one path, so blanks need no quotes, and quotes would become part of it.
    // "drop" works on words instead, and there a path with blanks must be quoted.
    std::string path(Trim(s.text));
    dialogs_.QueueChoice(path == "cancel" ? std::nullopt : std::optional<std::string>(MachinePath(s, path)));
  } else if (v == "drop") {
    std::vector<std::string> paths;
    for (const auto& path : s.words) paths.push_back(MachinePath(s, path));
    form_.Drop(paths);
  } else if (v == "wait") {
    form_.Wait();
  } else if (v == "dump") {
    Dump(s);
  }
}

void ScriptRunner::Dump(const Statement& s) {
  std::vector<ui::Control*> controls;
  if (s.words.empty()) {
    // No names given: the dump covers the controls of the page now shown.
    controls = form_.ShownPageControls();
  } else {
    for (std::size_t i = 0; i < s.words.size(); ++i) controls.push_back(&ControlNamed(s, i));
  }
  std::string state = "{";
  // Names and states are both encoded already when they are joined, which is why the result goes
  // out through AddRaw below.
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (i) state += ',';
    state += JsonString(controls[i]->Name());
    state += ':';
    state += ControlStateJson(*controls[i]);
  }
  state += "}";
  Line(JsonObject().Add("event", "dump").AddRaw("controls", state).Str());
}

// The report comes before the attempt, so a launch that then fails still shows in the output. A
// dry run ends after the report and needs no inner shell.
void ReportingShell::Launch(const platform::LaunchRequest& request) {
  report_(request);
  if (dry_) return;
  if (!inner_) throw platform::PlatformError("Cannot open \"" + request.target + "\": no shell is available");
  inner_->Launch(request);
}

bool ReportingShell::RunControlPanelApplet(const std::string& module) {
  // The applet borrows the form of a launch, with "applet" as its verb and the module as its
  // target, so one report callback serves all three kinds of request.
  report_(platform::LaunchRequest{"applet", module, ""});
  if (dry_) return true;
  // Without an inner shell the answer is false, not an exception as in Launch.
  return inner_ && inner_->RunControlPanelApplet(module);
}

bool ReportingShell::ShowFileProperties(const std::string& path, const std::string& page) {
  // The page name travels in the parameters field of the report.
  report_(platform::LaunchRequest{"properties", path, page});
  if (dry_) return true;
  return inner_ && inner_->ShowFileProperties(path, page);
}

std::string ReportingShell::ResolveShortcut(const std::string& lnk) {
  if (!inner_) throw platform::PlatformError("Cannot read the shortcut \"" + lnk + "\"");
  return inner_->ResolveShortcut(lnk);
}

}  // namespace veltrix::app
