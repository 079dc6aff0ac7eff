// The time from start to the first painted frame of `veltrix` against a bare
// Qt main window with one label, on the same X display, interleaved in one
// run. Both programs get a preloaded hook that ends them the moment their
// first frame reaches the display, so each run is the child's whole life.
//
//   bench_window [--runs N]
//
// Without $DISPLAY it runs itself again under xvfb-run. `veltrix` opens a
// scratch machine made of the fixture hives and a drive C:, with its settings
// in a scratch folder. VELTRIX_FRAME_LOG=1 prints each first frame's size,
// to check that the frame timed is the main window's.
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
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs `program` with the hook preloaded; wall time in ms, or -1 when it
// ended without painting (the hook exits 0, anything else is a failure).
double TimeToFirstFrame(const std::string& program) {
  std::vector<std::string> env_strings = {std::string("LD_PRELOAD=") + VELTRIX_FRAME_HOOK};
  for (char** e = environ; *e; ++e) env_strings.emplace_back(*e);
  std::vector<char*> env;
  for (auto& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, env.data()) == 0) waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: bench_window [--runs N]\n");
      return 2;
    }
  }
  if (!std::getenv("DISPLAY")) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string runs_text = std::to_string(runs);
    execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1280x900x24", self.c_str(), "--runs", runs_text.c_str(),
           static_cast<char*>(nullptr));
    std::perror("xvfb-run");
    return 1;
  }
  char tmpl[] = "/tmp/bench_window-XXXXXX";
  if (!::mkdtemp(tmpl)) return 1;
  const fs::path scratch = tmpl;
  const fs::path prefix = scratch / "prefix";
  fs::create_directories(prefix);
  for (const char* hive : {"system.reg", "user.reg", "userdef.reg"}) {
    fs::copy_file(fs::path(VELTRIX_FIXTURES_DIR) / "wine-8.0-prefix" / hive, prefix / hive);
  }
  // Drive C: as a fresh prefix has it; without it the window opens with an error.
  fs::create_directories(prefix / "drive_c" / "windows" / "system32");
  fs::create_directories(prefix / "dosdevices");
  fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
  setenv("WINEPREFIX", prefix.c_str(), 1);
  setenv("HOME", scratch.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);

  // One start of each first: both then find the libraries in the page cache.
  if (TimeToFirstFrame(VELTRIX_GUI) < 0 || TimeToFirstFrame(VELTRIX_BARE_WINDOW) < 0) {
    std::fprintf(stderr, "bench_window: a program ended without painting a frame\n");
    fs::remove_all(scratch);
    return 1;
  }
  std::vector<double> veltrix, bare;
  for (int i = 0; i < runs; ++i) {  // interleaved, so both see the same machine load
    veltrix.push_back(TimeToFirstFrame(VELTRIX_GUI));
    bare.push_back(TimeToFirstFrame(VELTRIX_BARE_WINDOW));
  }
  fs::remove_all(scratch);
  const double v = Median(veltrix), b = Median(bare);
  std::printf("runs: %d each, interleaved, on display %s\n", runs, std::getenv("DISPLAY"));
  std::printf("veltrix, start to first painted frame        median %8.2f ms  (%.2f-%.2f)\n", v,
              *std::min_element(veltrix.begin(), veltrix.end()), *std::max_element(veltrix.begin(), veltrix.end()));
  std::printf("bare Qt main window with one label           median %8.2f ms  (%.2f-%.2f)\n", b,
              *std::min_element(bare.begin(), bare.end()), *std::max_element(bare.begin(), bare.end()));
  std::printf("ratio (veltrix / bare window): %.2fx (target <= 1.5x)\n", v / b);
  return 0;
}
