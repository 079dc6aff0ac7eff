/*
 * Turns a launch request into the arguments and environment of one host process, without starting
 * it. LaunchPlanner::Plan decides by verb first, then by URL, drive and extension, and hands over
 * to Wine or Opener. Both take their program from Tools, which searches the host at most once and
 * only when no tools were given. Command lines go through SplitWindowsCommandLine, so each
 * argument becomes its own argv entry and no host shell interprets it.
 */
#include "machine/wine/wine_launch.h"

#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdlib>

#include "base/text_helpers.h"
#include "platform/registry/registry_text.h"

namespace veltrix::machine {
namespace fs = std::filesystem;
using platform::PlatformError;

namespace {

constexpr std::array<std::string_view, 2> kWineCandidates = {"/usr/lib/wine/wine64", "/usr/lib/wine/wine"};
constexpr std::array<std::string_view, 2> kWineOnPath = {"wine64", "wine"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

fs::path FindOnPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!dirs.empty()) {
    auto colon = dirs.find(':');
    fs::path candidate = fs::path(dirs.substr(0, colon)) / name;
    // An empty PATH entry would leave a bare name, looked up in the current directory; it has no
    // parent path and is skipped.
    if (!candidate.parent_path().empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return {};
}

bool IsUrl(std::string_view target) {
  // A scheme of two or more letters: "C:" is a drive, not a scheme.
  auto colon = target.find(':');
  if (colon == std::string_view::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(target[0]))) return false;
  for (char c : target.substr(0, colon)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool HasDrive(std::string_view target) {
  return target.size() >= 2 && std::isalpha(static_cast<unsigned char>(target[0])) && target[1] == ':';
}

// Only a dot after the last separator counts: "C:\a.b\tool" has no extension, and "setup.EXE"
// gives "EXE" with its case kept.
std::string Extension(std::string_view path) {
  auto slash = path.find_last_of("\\/");
  auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

std::string BaseName(std::string_view path) {
  auto slash = path.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

using base::Trim;

std::vector<std::string> Concat(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// "cmd.exe /C "command"" asks the interpreter to run one command line: run
// that command line itself, so its arguments reach the program unchanged.
std::optional<std::string> InterpreterCommand(std::string_view program, std::string_view parameters) {
  const std::string base = BaseName(program);
  if (!registry::SameName(base, "cmd.exe") && !registry::SameName(base, "cmd")) return std::nullopt;
  std::string_view p = Trim(parameters);
  if (p.size() < 2 || p[0] != '/' || (p[1] != 'c' && p[1] != 'C')) return std::nullopt;
  p = Trim(p.substr(2));
  // Removes just the outer pair of quotes: /C "dir "a b"" leaves dir "a b", with the inner quotes
  // kept for the splitter.
  if (p.size() >= 2 && p.front() == '"' && p.back() == '"') p = p.substr(1, p.size() - 2);
  return std::string(p);
}

}  // namespace

std::vector<std::string> SplitWindowsCommandLine(std::string_view line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i >= line.size()) return args;
  // The program name: quotes group, backslashes are plain characters.
  std::string program;
  if (line[i] == '"') {
    auto end = line.find('"', i + 1);
    // Without a closing quote the name takes the rest of the line and no arguments follow.
    program = std::string(line.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1));
    i = end == std::string_view::npos ? line.size() : end + 1;
  } else {
    while (i < line.size() && !IsBlank(line[i])) program.push_back(line[i++]);
  }
  args.push_back(program);
  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    std::string arg;
    bool quoted = false;
    // A blank ends the argument only outside quotes, and quotes may open in mid-word: a" b"c is
    // the single argument "a bc".
    while (i < line.size() && (quoted || !IsBlank(line[i]))) {
      if (line[i] == '\\') {
        std::size_t n = 0;
        while (i < line.size() && line[i] == '\\') {
          ++n;
          ++i;
        }
        // Backslashes are special only in front of a quote, where each pair gives one. Three and a
        // quote give one backslash and a literal quote; two and a quote give one backslash, and
        // the quote is left for the next round to open or close quoting.
        if (i < line.size() && line[i] == '"') {
          arg.append(n / 2, '\\');
          if (n % 2 == 1) {
            arg.push_back('"');
            ++i;
          }
        } else {
          arg.append(n, '\\');
        }
      } else if (line[i] == '"') {
        // Within quotes, a doubled quote stands for one literal quote and quoting goes on: "a""b"
        // gives a"b.
        if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          arg.push_back('"');
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg.push_back(line[i++]);
      }
    }
    // Pushed even when empty, so that "" on the command line survives as an empty argument.
    args.push_back(std::move(arg));
  }
  return args;
}

LaunchTools LaunchTools::FromHost() {
  LaunchTools tools;
  for (auto candidate : kWineCandidates) {
    if (::access(std::string(candidate).c_str(), X_OK) == 0) {
      tools.wine = candidate;
      break;
    }
  }
  // PATH is searched only when neither fixed location held an executable, and wine64 is preferred
  // to wine.
  for (auto name : kWineOnPath) {
    if (!tools.wine.empty()) break;
    tools.wine = FindOnPath(name);
  }
  tools.opener = FindOnPath("xdg-open");
  return tools;
}

const LaunchTools& LaunchPlanner::Tools() const {
  // The once_flag lets several threads make the first launch together: one searches while the
  // others wait for its result. If the search throws, the next call tries again.
  if (from_host_) std::call_once(found_, [this] { tools_ = LaunchTools::FromHost(); });
  return tools_;
}

ProcessCommand LaunchPlanner::Wine(std::vector<std::string> args) const {
  const LaunchTools& tools = Tools();
  if (tools.wine.empty()) {
    throw PlatformError("Wine is needed to run \"" + (args.empty() ? std::string() : args[0]) +
                        "\" on this machine, but Wine is not installed. Install Wine (Debian package wine) "
                        "and try again.");
  }
  ProcessCommand command;
  command.argv = Concat({tools.wine.string()}, args);
  // The prefix is made absolute because Wine rejects a relative WINEPREFIX.
  command.environment = {"WINEPREFIX=" + fs::absolute(paths_.MachineDir()).lexically_normal().string()};
  return command;
}

ProcessCommand LaunchPlanner::Opener(const std::string& target) const {
  const LaunchTools& tools = Tools();
  if (tools.opener.empty()) {
    throw PlatformError("xdg-open is needed to open \"" + target +
                        "\", but it is not installed. Install xdg-utils and try again.");
  }
  return ProcessCommand{{tools.opener.string(), target}, {}};
}

ProcessCommand LaunchPlanner::Plan(const platform::LaunchRequest& request) const {
  const std::string& target = request.target;
  const std::string& verb = request.verb;
  if (verb == "applet") return Wine({"control.exe", target});
  if (verb == "about") return Wine({"winver.exe"});
  if (verb == "run") {
    const std::string line = request.parameters.empty() ? target : target + " " + request.parameters;
    // Target and parameters are joined before splitting, so a target that itself contains
    // arguments is divided too.
    return Wine(SplitWindowsCommandLine(line));
  }
  // An empty verb counts as "open"; verbs not handled by now are refused rather than ignored.
  if (!verb.empty() && !registry::SameName(verb, "open")) {
    throw PlatformError("The shell cannot \"" + verb + "\" \"" + target + "\" on this machine.");
  }
  if (target.empty()) throw PlatformError("There is nothing to open.");
  if (IsUrl(target)) return Opener(target);

  // The splitter reads its first word by the simpler program-name rules. The placeholder takes
  // that place, so the real parameters all get the argument rules, and it is dropped on the next
  // line.
  const auto params = SplitWindowsCommandLine("x " + request.parameters);  // the "x" stands for the program
  const std::vector<std::string> rest(params.begin() + 1, params.end());
  // A request for cmd.exe with /C "notepad.exe a.txt" becomes notepad.exe with the argument a.txt;
  // another name without a drive goes to Wine as written.
  if (!HasDrive(target)) {
    // A program found on the machine's search path, as the shell finds it.
    if (auto command = InterpreterCommand(target, request.parameters)) return Wine(SplitWindowsCommandLine(*command));
    return Wine(Concat({target}, rest));
  }
  const std::string ext = Extension(target);
  if (registry::SameName(ext, "exe") || registry::SameName(ext, "com")) return Wine(Concat({target}, rest));
  // A batch file is a script, not a program image, so it needs the interpreter to run it.
  if (registry::SameName(ext, "bat") || registry::SameName(ext, "cmd")) return Wine(Concat({"cmd.exe", "/c", target}, rest));
  if (registry::SameName(ext, "msi")) return Wine(Concat({"msiexec.exe", "/i", target}, rest));
  if (registry::SameName(ext, "cpl")) return Wine({"control.exe", target});
  // Other files are treated as documents: the desktop's opener needs the host path, not the
  // Windows one.
  return Opener(paths_.ToHost(target).string());
}

}  // namespace veltrix::machine
