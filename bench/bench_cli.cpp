// veltrix-cli against `wine64 reg query` on the same Wine prefix, with Wine
// already running, and against `cat` of the prefix's three hive files,
// measured side by side in one run.
//
//   bench_cli [--prefix DIR] [--runs N] [--cli PROGRAM]
//
// --cli times another veltrix-cli build in place of this one (copy both
// builds at the same moment and time the copies: see the README).
//
// Without --prefix a fresh prefix is made with `wineboot -i` in a temporary
// folder (and removed afterwards). The prefix's wineserver is started
// persistent (`wineserver -p`) and warmed by one `reg query` before timing;
// it is stopped at the end when this program started it. Veltrix only reads
// here, which it may do while Wine runs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr const char* kWine = "/usr/lib/wine/wine64";

// Runs argv with stdout and stderr discarded; returns the exit status.
int Run(std::vector<std::string> argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Seconds(const std::vector<std::string>& argv, int& status) {
  auto start = std::chrono::steady_clock::now();
  status = Run(argv);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string prefix;
  int runs = 20;
  std::string cli = VELTRIX_CLI;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--prefix" && i + 1 < argc) {
      prefix = argv[++i];
    } else if (a == "--cli" && i + 1 < argc) {
      cli = argv[++i];
    } else if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: bench_cli [--prefix DIR] [--runs N] [--cli PROGRAM]\n");
      return 2;
    }
  }
  if (!fs::exists(kWine)) {
    std::fprintf(stderr, "bench_cli: %s is missing (install wine64)\n", kWine);
    return 1;
  }
  bool made_prefix = prefix.empty();
  if (made_prefix) prefix = (fs::temp_directory_path() / ("veltrix-bench-" + std::to_string(getpid()))).string();
  setenv("WINEPREFIX", prefix.c_str(), 1);
  setenv("WINEDEBUG", "-all", 1);
  setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
  if (made_prefix) {
    std::printf("making a Wine prefix in %s (wineboot -i)...\n", prefix.c_str());
    std::fflush(stdout);
    if (Run({"wineboot", "-i"}) != 0) {
      std::fprintf(stderr, "bench_cli: wineboot -i failed\n");
      return 1;
    }
    // The hive files are written when the prefix's wineserver ends, which
    // may be after wineboot returns.
    Run({"wineserver", "-w"});
  }
  const std::vector<std::string> wine = {kWine, "reg", "query", "HKCU\\Control Panel\\Desktop", "/v", "MenuShowDelay"};
  const std::vector<std::string> veltrix = {cli, "--machine", prefix, "-e", "show misc; dump"};
  // The first run on a prefix stores the program's own settings (as the
  // window does at exit). While Wine runs, those go to Wine, which writes
  // them to the hive files only later: until then every run hands them over
  // again, a Wine process of its own. The page read is timed on a prefix
  // Veltrix has been used on: one run first, before Wine starts.
  if (made_prefix) Run(veltrix);
  // Wine running: a persistent server, warmed by one query.
  const bool started_server = Run({"wineserver", "-p"}) == 0;
  const std::vector<std::string> cat = {"cat", prefix + "/system.reg", prefix + "/user.reg", prefix + "/userdef.reg"};
  int status = 0;
  Seconds(wine, status);
  if (status != 0) std::fprintf(stderr, "bench_cli: warning: wine reg query exited %d\n", status);
  Seconds(veltrix, status);
  if (status != 0) {
    std::fprintf(stderr, "bench_cli: veltrix-cli exited %d\n", status);
    return 1;
  }

  std::vector<double> t_veltrix, t_wine, t_cat;
  for (int i = 0; i < runs; ++i) {  // interleaved, so all see the same machine load
    t_veltrix.push_back(Seconds(veltrix, status));
    t_wine.push_back(Seconds(wine, status));
    t_cat.push_back(Seconds(cat, status));
  }
  const double v = Median(t_veltrix), w = Median(t_wine), c = Median(t_cat);
  auto spread = [](std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return std::make_pair(t.front() * 1e3, t.back() * 1e3);
  };
  std::printf("runs: %d each, interleaved, Wine running on %s\n", runs, prefix.c_str());
  std::printf("veltrix-cli -e 'show misc; dump'       median %8.2f ms  (%.2f-%.2f)\n", v * 1e3, spread(t_veltrix).first,
              spread(t_veltrix).second);
  std::printf("wine64 reg query (one value)           median %8.2f ms  (%.2f-%.2f)\n", w * 1e3, spread(t_wine).first,
              spread(t_wine).second);
  std::printf("cat of the three hive files            median %8.2f ms  (%.2f-%.2f)\n", c * 1e3, spread(t_cat).first,
              spread(t_cat).second);
  std::printf("ratio (wine64 reg query / veltrix-cli): %.1fx (target >= 20x)\n", w / v);
  std::printf("ratio (veltrix-cli / cat):              %.2fx (target <= 2x)\n", v / c);

  if (started_server) Run({"wineserver", "-k"});
  if (made_prefix) {
    Run({"wineserver", "-w"});
    std::error_code ignored;
    fs::remove_all(prefix, ignored);
  }
  return 0;
}
