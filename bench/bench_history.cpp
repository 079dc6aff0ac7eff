// What keeping the history costs, measured side by side in one run on a copy
// of the test prefix:
//  - an Apply of a page's worth of values with the history kept against the
//    same Apply without it (target <= 1.2x);
//  - the undo of an Apply of 1000 values against that Apply (target <= 2x).
// Usage: bench_history [--runs N]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/history_place.h"
#include "history/history_store.h"
#include "history/recorded_step.h"
#include "history/undo.h"
#include "open/open_machine.h"
#include "platform/registry/registry_session.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using veltrix::registry::RegistrySession;
using veltrix::registry::Root;

constexpr int kPageValues = 24;  // about what the Explorer and Miscellaneous pages write
constexpr int kManyValues = 1000;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Writes `count` values (the round's number) under one key of each hive.
void WriteValues(RegistrySession& reg, int count, int round) {
  for (Root root : {Root::CurrentUser, Root::LocalMachine}) {
    reg.SetRootKey(root);
    if (!reg.OpenKey("\\Software\\BenchHistory", true)) std::exit(1);
    for (int i = 0; i < count / 2; ++i) reg.WriteInteger("v" + std::to_string(i), round);
    reg.CloseKey();
  }
}

veltrix::history::Entry ApplyEntry() {
  veltrix::history::Entry entry;
  entry.page = "misc";
  entry.action = "apply";
  return entry;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: bench_history [--runs N]\n");
      return 2;
    }
  }
  const fs::path dir = fs::temp_directory_path() / ("bench-history-" + std::to_string(::getpid()));
  const fs::path prefix = dir / "prefix";
  fs::create_directories(prefix);
  for (const char* hive : {"system.reg", "user.reg", "userdef.reg"})
    fs::copy_file(fs::path(VELTRIX_FIXTURES_DIR) / "wine-8.0-prefix" / hive, prefix / hive);
  fs::create_directories(prefix / "drive_c");  // the history lives on drive C
  fs::create_directories(prefix / "dosdevices");
  fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
  try {
    auto machine = veltrix::open::OpenMachine(prefix);
    veltrix::platform::Platform view = machine->View();
    veltrix::history::HistoryStore store(*view.files, veltrix::app::HistoryFilePath(view.shell, true));
    RegistrySession reg(machine->Registry());

    std::vector<double> plain, kept, apply_many, undo_many;
    int round = 0;
    for (int run = 0; run < runs; ++run) {
      // Interleaved, so a drift of the machine's speed falls on both alike.
      auto t0 = Clock::now();
      veltrix::history::RunRecordedStep(reg, nullptr, ApplyEntry(), [&] { WriteValues(reg, kPageValues, ++round); });
      auto t1 = Clock::now();
      veltrix::history::RunRecordedStep(reg, &store, ApplyEntry(), [&] { WriteValues(reg, kPageValues, ++round); });
      auto t2 = Clock::now();
      const auto many = veltrix::history::RunRecordedStep(reg, &store, ApplyEntry(),
                                                          [&] { WriteValues(reg, kManyValues, ++round); });
      auto t3 = Clock::now();
      if (!many.entry) return 1;
      const auto undone = veltrix::history::UndoEntry(reg, store, *many.entry, true);
      auto t4 = Clock::now();
      if (undone.status != veltrix::history::UndoResult::Status::Done) return 1;
      plain.push_back(Millis(t1 - t0));
      kept.push_back(Millis(t2 - t1));
      apply_many.push_back(Millis(t3 - t2));
      undo_many.push_back(Millis(t4 - t3));
    }
    const double p = Median(plain), k = Median(kept), a = Median(apply_many), u = Median(undo_many);
    std::printf("runs: %d each, interleaved, on a copy of the test prefix\n", runs);
    std::printf("Apply of %d values, no history     median %8.2f ms\n", kPageValues, p);
    std::printf("Apply of %d values, history kept   median %8.2f ms   ratio %.2fx  (target <= 1.2x)\n", kPageValues, k,
                k / p);
    std::printf("Apply of %d values, history kept  median %8.2f ms\n", kManyValues, a);
    std::printf("Undo of that Apply                  median %8.2f ms   ratio %.2fx  (target <= 2x)\n", u, u / a);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_history: %s\n", e.what());
    fs::remove_all(dir);
    return 1;
  }
  fs::remove_all(dir);
  return 0;
}
