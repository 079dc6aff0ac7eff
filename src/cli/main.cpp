// veltrix-cli [--machine DIR] [--dry-launch] [-e 'STATEMENT; STATEMENT…'] [SCRIPT | -]
// veltrix-cli [--machine DIR] --history
// veltrix-cli [--machine DIR] --undo N [--force]
// veltrix-cli [--machine DIR] --export-reg N [--reverse] FILE
// veltrix-cli --list-machines | --help | --version
//
// Runs the statements against the form model on the chosen machine and
// prints what the program shows as JSON Lines. Around them run the window's
// own start-up and shutdown sequences, leaving out only what needs a display
// (page icons, the window's position and navigation): so the
// settings the window restores at start and stores at exit (stored control
// states, the skin setting, …) are restored and stored by a script too. A
// value written with the data it already holds changes nothing, so a run
// that changes nothing writes nothing. Statements from standard input run as
// their lines arrive, so a program can drive the pages through a pipe; each
// event line is flushed as it is printed. Exit status: 0 when the script ran
// to its end; 2 for a script that cannot run (reason on stderr, nothing
// written) or a bad statement read from standard input (skipped); 1 when the
// machine cannot be used or its registry not saved. --export-reg exits with
// 2 for an entry the history does not hold.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/final_save.h"
#include "app/form_model.h"
#include "app/startup_sequence.h"
#include "cli/help_text.h"
#include "cli/machine_history.h"
#include "cli/undo_command.h"
#include "history/history_store.h"
#include "history/reg_export.h"
#include "open/open_machine.h"
#include "platform/platform.h"
#include "platform/registry/registry_session.h"
#include "script/history_json.h"
#include "script/json_lines.h"
#include "script/script_runner.h"
#include "ui/queued_dialogs.h"


namespace {

using namespace veltrix;

// Output goes through the C library's streams: the first C++ stream would
// set up the locale, a noticeable part of a short run.
void Print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }
// Each event reaches a program reading the output as it happens.
void PrintLine(std::string_view line) {
  Print(line);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

struct Options {
  std::optional<std::filesystem::path> machine;
  bool dry_launch = false;
  bool list_machines = false;
  bool history = false;
  std::optional<std::uint64_t> undo;
  bool force = false;
  std::optional<std::string> export_reg;  // the entry's id as given
  bool reverse = false;
  std::string export_file;  // the file argument, which is no script then
  std::vector<std::string> inline_scripts;
  std::optional<std::string> script_file;  // "-" is standard input
  bool FromStandardInput() const { return script_file == "-"; }
};

struct UsageError {
  std::string reason;
};

Options ParseArgs(int argc, char** argv) {
  Options o;
  auto value = [&](int& i, std::string_view opt) -> std::string {
    if (i + 1 >= argc) throw UsageError{std::string(opt) + " needs a value"};
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--machine") {
      o.machine = value(i, arg);
    } else if (arg.starts_with("--machine=")) {
      o.machine = arg.substr(10);
    } else if (arg == "--dry-launch") {
      o.dry_launch = true;
    } else if (arg == "-e") {
      o.inline_scripts.push_back(value(i, arg));
    } else if (arg == "--list-machines") {
      o.list_machines = true;
    } else if (arg == "--history") {
      o.history = true;
    } else if (arg == "--undo") {
      const std::string n = value(i, arg);
      if (n.empty() || n.size() > 19 || n.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError{"--undo needs an entry number"};
      o.undo = std::stoull(n);
    } else if (arg == "--force") {
      o.force = true;
    } else if (arg == "--export-reg") {
      o.export_reg = value(i, arg);
    } else if (arg == "--reverse") {
      o.reverse = true;
    } else if (arg == "-h" || arg == "--help") {
      Print(cli::HelpText());
      std::exit(0);
    } else if (arg == "--version") {
      Print(cli::VersionText());
      std::exit(0);
    } else if (arg != "-" && arg.starts_with("-")) {
      throw UsageError{"unknown option \"" + arg + "\""};
    } else if (o.script_file) {
      throw UsageError{"more than one script: \"" + arg + "\""};
    } else {
      o.script_file = arg;
    }
  }
  if (o.machine && o.machine->empty()) throw UsageError{"--machine needs a folder"};
  if (o.list_machines && (o.machine || !o.inline_scripts.empty() || o.script_file))
    throw UsageError{"--list-machines runs no script"};
  if (o.history && (o.list_machines || !o.inline_scripts.empty() || o.script_file))
    throw UsageError{"--history runs no script"};
  if (o.undo && (o.history || o.list_machines || !o.inline_scripts.empty() || o.script_file))
    throw UsageError{"--undo runs no script"};
  if (o.force && !o.undo) throw UsageError{"--force goes with --undo"};
  if (o.export_reg && (o.history || o.undo || o.list_machines || !o.inline_scripts.empty()))
    throw UsageError{"--export-reg runs no script"};
  if (o.export_reg) {
    if (!o.script_file || o.FromStandardInput()) throw UsageError{"--export-reg needs a file to write"};
    o.export_file = *std::exchange(o.script_file, std::nullopt);
  }
  if (o.reverse && !o.export_reg) throw UsageError{"--reverse goes with --export-reg"};
  if (!open::MachinesCanBeChosen()) {
    if (o.machine) throw UsageError{"--machine is not available on Windows: the machine is the running system"};
    if (o.list_machines) throw UsageError{"--list-machines is not available on Windows: the machine is the running system"};
  }
  return o;
}

std::vector<app::Statement> ReadScript(const Options& o) {
  std::vector<app::Statement> script;
  auto append = [&](std::vector<app::Statement> part) {
    for (auto& s : part) {
      s.number = static_cast<int>(script.size()) + 1;
      script.push_back(std::move(s));
    }
  };
  for (const auto& text : o.inline_scripts) append(app::ParseScript(text, true));
  // Standard input is read as it arrives, once the statements above have run.
  if (o.script_file && !o.FromStandardInput()) {
    FILE* in = std::fopen(o.script_file->c_str(), "rb");
    if (!in) throw UsageError{"cannot read the script \"" + *o.script_file + "\""};
    std::string text;
    char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) text.append(chunk, n);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) throw UsageError{"cannot read the script \"" + *o.script_file + "\""};
    append(app::ParseScript(text, false));
  }
  return script;
}

// The next line of standard input without its line end; nothing at the end.
std::optional<std::string> ReadLine() {
  std::string line;
  char chunk[4096];
  while (std::fgets(chunk, sizeof chunk, stdin)) {
    line += chunk;
    if (line.back() == '\n') {
      line.pop_back();
      return line;
    }
  }
  if (line.empty()) return std::nullopt;
  return line;
}

int ListMachines() {
  for (const auto& m : open::ListMachines()) {
    PrintLine(app::JsonObject()
                  .Add("path", m.path.string())
                  .Add("name", m.name)
                  .Add("kind", m.kind)
                  .Add("wine_running", m.wine_running)
                  .Str());
  }
  std::fflush(stdout);
  return 0;
}

int Fail(int status, const std::string& reason) {
  std::fflush(stdout);
  std::fprintf(stderr, "veltrix-cli: %s\n", reason.c_str());
  return status;
}

// The machine's change history, oldest entry first; what is wrong with its
// file is said on stderr.
int PrintHistory(const Options& options) {
  const auto opened = cli::OpenMachineHistory(options.machine);
  if (!opened) return 1;
  if (!opened->store) return 0;
  for (const auto& entry : opened->store->Entries()) PrintLine(app::HistoryEntryJson(entry));
  if (const std::string notice = opened->store->TakeNotice(); !notice.empty()) Fail(0, notice);
  std::fflush(stdout);
  return 0;
}

// Entry N of the machine's history, or its reverse, as a registry-editor
// file; 2 when there is no such entry.
int ExportReg(const Options& options) {
  const std::string& id_text = *options.export_reg;
  std::uint64_t id = 0;
  const auto [end, error] = std::from_chars(id_text.data(), id_text.data() + id_text.size(), id);
  if (error != std::errc() || end != id_text.data() + id_text.size()) return Fail(2, "no history entry \"" + id_text + "\"");
  const auto opened = cli::OpenMachineHistory(options.machine);
  if (!opened) return 1;
  std::vector<history::Entry> chosen;
  if (opened->store) {
    if (auto entry = opened->store->Find(id)) chosen.push_back(std::move(*entry));
    if (const std::string notice = opened->store->TakeNotice(); !notice.empty()) Fail(0, notice);
  }
  if (chosen.empty()) return Fail(2, "no history entry \"" + id_text + "\"");
  const std::string bytes = history::ExportReg(
      chosen, options.reverse ? history::RegDirection::Reverse : history::RegDirection::Change);
  const std::string& file = options.export_file;
  std::FILE* out = std::fopen(file.c_str(), "wb");
  const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if ((out && std::fclose(out) != 0) || !written) return Fail(1, "cannot write \"" + file + "\"");
  return 0;
}

// Statements read from standard input, each run as its line arrives; a bad
// one is reported and skipped. 2 when any was bad, else 0.
int RunStandardInput(app::ScriptRunner& runner, int number) {
  int status = 0;
  while (const auto line = ReadLine()) {
    if (const auto reason = runner.RunLine(*line, number)) status = Fail(2, *reason);
  }
  if (std::ferror(stdin)) status = Fail(2, "cannot read the script \"-\"");
  return status;
}

int Run(const Options& options, const std::vector<app::Statement>& script) {
  std::unique_ptr<open::Machine> machine;
  try {
    machine = open::OpenMachine(options.machine);
  } catch (const std::exception& e) {
    return Fail(1, std::string("cannot use the machine: ") + e.what());
  }

  int status = 0;
  {
    ui::QueuedDialogs dialogs;
    platform::Platform platform = machine->View();
    registry::RegistrySession session(machine->Registry());
    app::FormModel form(session, dialogs, platform);
    app::ScriptRunner runner(form, dialogs, PrintLine);
    // Host paths become the Windows paths Wine gives them, as in the window.
    runner.SetHostPathMapper([&m = *machine](const std::string& host_path) { return m.WindowsPathOf(host_path); });
    app::ReportingShell shell(platform.shell, options.dry_launch,
                              [&](const platform::LaunchRequest& r) { runner.ReportLaunch(r); });
    platform.shell = &shell;
    try {
      runner.Check(script);
    } catch (const app::ScriptError& e) {
      return Fail(2, e.what());
    }
    app::NoWindowEffects effects;
    app::StartupSequence sequence(form, platform, effects, app::FrontEnd::Script);
    sequence.FormCreate();
    sequence.FormShow();
    try {
      runner.Run(script);
      if (options.FromStandardInput()) status = RunStandardInput(runner, static_cast<int>(script.size()));
    } catch (const app::ScriptError& e) {
      status = Fail(2, e.what());
    }
    // The window's exit steps (they leave the saving to the end), then the
    // session is freed.
    sequence.FormClose();
    sequence.FormDestroy(std::nullopt);
  }
  // What could not be saved is said once, here.
  if (const std::string unsaved = app::SaveAtEnd(machine->Registry()); !unsaved.empty()) return Fail(1, unsaved);
  std::fflush(stdout);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // The arguments as UTF-8 rather than in the ANSI code page.
  std::vector<std::string> utf8_args = open::ProgramArguments(argc, argv);
  std::vector<char*> arg_pointers;
  for (auto& arg : utf8_args) arg_pointers.push_back(arg.data());
  arg_pointers.push_back(nullptr);
  argc = static_cast<int>(utf8_args.size());
  argv = arg_pointers.data();
  Options options;
  std::vector<app::Statement> script;
  try {
    options = ParseArgs(argc, argv);
    script = ReadScript(options);
  } catch (const UsageError& e) {
    return Fail(2, e.reason + " (see --help)");
  } catch (const app::ScriptError& e) {
    return Fail(2, e.what());
  }
  try {
    if (options.list_machines) return ListMachines();
    if (options.history) return PrintHistory(options);
    if (options.undo) return cli::UndoCommand(options.machine, *options.undo, options.force);
    if (options.export_reg) return ExportReg(options);
    return Run(options, script);
  } catch (const std::exception& e) {
    return Fail(1, e.what());
  }
}
