// Load and save of hive files against a plain read and copy of the same
// file, measured side by side in one run: `wc -l` for load, `cp` for save.
// Each measurement is a child process timed by the parent; the child's peak
// memory comes from wait4. Usage: bench_hive [FIXTURE_SYSTEM_REG]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine/hive/hive_file.h"
#include "platform/registry/registry_text.h"

// One executable plays two parts: started with a mode flag it does a single job on a hive file and
// exits, and otherwise it is the parent that starts such children and times them. Report measures
// one hive by passing command lines to Measure, which repeats RunChild and condenses the samples.
// Since each load or save has a process to itself, its peak memory is not mixed with that of
// earlier work. The bare process must be measured before the first Report, because its peak is
// subtracted from the others.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using veltrix::machine::HiveFile;

// Odd, so that the sorted samples have a true middle: 7 / 2 = 3 is the fourth of seven.
constexpr int kRuns = 7;
constexpr int kGeneratedKeys = 100000;
constexpr int kValuesPerKey = 10;
constexpr int kSiblings = 1000000;

struct Sample {
  double ms;
  // ru_maxrss as Linux gives it, in kilobytes.
  long peak_kb;
};

// Runs argv as a child with its output discarded; wall time and peak memory.
Sample RunChild(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // posix_spawnp takes non-const pointers but leaves the strings alone; they point into args,
  // which outlives the call.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only stdout is discarded. A failing child's message on stderr still reaches the terminal.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  // The p variant searches PATH, which the bare names wc, cp and sh need.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::perror(argv[0]);
    std::exit(1);
  }
  int status = 0;
  // wait4 reports this one child, whereas getrusage with RUSAGE_CHILDREN would give the largest of
  // all children so far.
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  // A failed or killed child ends the whole benchmark, so its time never enters a median.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", args[0].c_str());
    std::exit(1);
  }
  return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss};
}

// Median time and largest peak of several runs.
Sample Measure(const std::vector<std::string>& args) {
  std::vector<Sample> samples;
  for (int i = 0; i < kRuns; ++i) samples.push_back(RunChild(args));
  std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.ms < b.ms; });
  long peak = 0;
  for (const auto& s : samples) peak = std::max(peak, s.peak_kb);
  // Time and peak are chosen separately and may come from different runs.
  return {samples[samples.size() / 2].ms, peak};
}

// A hive of kGeneratedKeys keys with kValuesPerKey values each, as Wine writes them.
void Generate(const fs::path& path) {
  std::string text = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n";
  std::vector<std::uint8_t> blob(48);
  for (int k = 0; k < kGeneratedKeys; ++k) {
    char header[160];
    // Key 1234 becomes Group001\Key001234, so a group holds 1000 keys and there are 100 groups.
    std::snprintf(header, sizeof header, "\n[Software\\\\Bench\\\\Group%03d\\\\Key%06d] 1797222734\n#time=1dd8b84181de1e0\n",
                  k / 1000, k);
    text += header;
    for (int v = 0; v < kValuesPerKey; ++v) {
      veltrix::machine::HiveValue value;
      value.name = "Value" + std::to_string(v);
      // With ten values a key gets four strings (v = 0, 3, 6, 9), three dwords and three binary
      // values.
      switch (v % 3) {
        case 0:
          value.value = {veltrix::registry::ValueType::Sz,
                         veltrix::registry::EncodeRegString("C:\\Program Files\\App " + std::to_string(k) + "\\file.dll")};
          break;
        case 1:
          // Little-endian bytes, with k cut to its low 8 bits: k = 258 and v = 4 give 2, 4, 0, 0,
          // which is 1026.
          value.value = {veltrix::registry::ValueType::Dword,
                         {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(v), 0, 0}};
          break;
        default:
          for (std::size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<std::uint8_t>(k + v + i);
          value.value = {veltrix::registry::ValueType::Binary, blob};
          break;
      }
      veltrix::machine::AppendHiveValue(text, value);
    }
  }
  // The whole text sits in memory until this write, which is why main generates in a child. The
  // temporary stream is flushed and closed at the end of the statement.
  std::ofstream(path, std::ios::binary) << text;
}

// A million keys under one key, listed in reverse order (Wine sorts them; a
// hand-made file need not).
void GenerateSiblings(const fs::path& path) {
  std::string text = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n";
  for (int k = kSiblings - 1; k >= 0; --k) {
    char key[120];
    std::snprintf(key, sizeof key, "\n[Software\\\\Many\\\\Key%07d] 1797222734\n#time=1dd8b84181de1e0\n", k);
    text += key;
  }
  std::ofstream(path, std::ios::binary) << text;
}

// Child modes: load a hive (its whole tree, as the first look into every
// key builds it, or as a program starting on it loads it); load it, change
// one value and save it.
int ChildLoad(const char* file, HiveFile::Indexing indexing) {
  auto hive = HiveFile::Load(file, indexing);
  // An empty tree counts as failure, so a load that found nothing is not reported as a fast one.
  return hive->Root().subkeys.empty() ? 1 : 0;
}

int ChildSave(const char* file) {
  auto hive = HiveFile::Load(file);
  // Goes down through first children to a key without subkeys. Subkeys is called on a key before
  // its subkeys field is read, and front() is reached only when that list is not empty.
  veltrix::machine::HiveKey* key = &hive->Root();
  while (!hive->Subkeys(*key).empty()) key = key->subkeys.front().get();
  hive->SetValue(*key, "BenchChanged", {veltrix::registry::ValueType::Dword, {1, 0, 0, 0}});
  hive->Save();
  return 0;
}

void Report(const std::string& label, const fs::path& file, const std::string& self, const fs::path& scratch,
            long baseline_kb) {
  const double size_mb = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
  const fs::path copy = scratch / "copy.reg";
  const fs::path work = scratch / "work.reg";
  // Saving changes its file, so it works on a copy and the other commands keep reading the
  // unchanged original. Overwriting is needed because successive reports share the scratch folder.
  fs::copy_file(file, work, fs::copy_options::overwrite_existing);

  const Sample wc = Measure({"wc", "-l", file.string()});
  const Sample load = Measure({self, "--load", file.string()});
  const Sample start = Measure({self, "--load-deferred", file.string()});
  const Sample cp = Measure({"cp", file.string(), copy.string()});
  const Sample save = Measure({self, "--save", work.string()});
  // The arguments after the script become $0 and $1; the quotes keep paths with spaces whole.
  const Sample cp_sync = Measure({"sh", "-c", "cp \"$0\" \"$1\" && sync \"$1\"", file.string(), copy.string()});

  // Clamped at zero, since a peak can come out slightly below the baseline. A load peak of 30 MB
  // over a baseline of 5 MB counts as 25 MB, or 0.50x for a 50 MB file.
  const double net_mb = static_cast<double>(std::max(0L, load.peak_kb - baseline_kb)) / 1024.0;
  const double net_save_mb = static_cast<double>(std::max(0L, save.peak_kb - baseline_kb)) / 1024.0;
  std::printf("%s: %.1f MB\n", label.c_str(), size_mb);
  std::printf("  (wall time: median of %d runs, each a child process)\n", kRuns);
  std::printf("  load  %8.2f ms   wc -l %8.2f ms   ratio %.2fx  (target <= 2x)\n", load.ms, wc.ms, load.ms / wc.ms);
  std::printf("        as a program starts, subtrees indexed when first looked into: %8.2f ms, ratio %.2fx\n", start.ms,
              start.ms / wc.ms);
  std::printf("  save  %8.2f ms   cp    %8.2f ms   ratio %.2fx  (save loads, changes one value, writes and fsyncs)\n",
              save.ms, cp.ms, save.ms / cp.ms);
  std::printf("        against cp + sync of the copy %8.2f ms: ratio %.2fx  (target <= 2x)\n", cp_sync.ms,
              save.ms / cp_sync.ms);
  std::printf("  peak memory: load %.1f MB (%.2fx file), save %.1f MB (%.2fx file) above a bare process of %.1f MB "
              "(target < 1x)\n",
              net_mb, net_mb / size_mb, net_save_mb, net_save_mb / size_mb, static_cast<double>(baseline_kb) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // The modes come before any measuring, so a child never starts children of its own.
    if (argc == 3 && std::string(argv[1]) == "--load") return ChildLoad(argv[2], HiveFile::Indexing::Whole);
    if (argc == 3 && std::string(argv[1]) == "--load-deferred") return ChildLoad(argv[2], HiveFile::Indexing::Deferred);
    if (argc == 3 && std::string(argv[1]) == "--save") return ChildSave(argv[2]);
    // Gives the memory of starting this same executable, libraries included, without touching a
    // hive.
    if (argc == 2 && std::string(argv[1]) == "--nothing") return 0;
    if (argc == 3 && std::string(argv[1]) == "--generate") {
      Generate(argv[2]);
      return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--generate-siblings") {
      GenerateSiblings(argv[2]);
      return 0;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    // The nonzero status is what makes RunChild in the parent stop.
    return 1;
  }
  // The resolved path starts this same binary whatever the working directory or argv[0].
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const fs::path fixture = argc > 1 ? fs::path(argv[1])
                                    : fs::path(VELTRIX_FIXTURES_DIR) / "wine-8.0-prefix" / "system.reg";
  // A writable array, because mkdtemp replaces the X characters in place.
  char tmpl[] = "/tmp/bench_hive-XXXXXX";
  if (!::mkdtemp(tmpl)) return 1;
  const fs::path scratch = tmpl;
  const long baseline_kb = Measure({self, "--nothing"}).peak_kb;
  Report("fixture system.reg", fixture, self, scratch, baseline_kb);
  const fs::path generated = scratch / "million.reg";
  RunChild({self, "--generate", generated.string()});  // keeps this process small: children inherit its peak
  Report("generated hive, " + std::to_string(kGeneratedKeys * kValuesPerKey) + " values", generated, self, scratch,
         baseline_kb);
  const fs::path siblings = scratch / "siblings.reg";
  RunChild({self, "--generate-siblings", siblings.string()});
  Report("generated hive, " + std::to_string(kSiblings) + " keys under one key in reverse order", siblings, self, scratch,
         baseline_kb);
  fs::remove_all(scratch);
  return 0;
}
