// Hives beyond every sensible size, each checked in a child process: a file
// of 1 GB, a key path of 100,000 characters (nested too deep, and as one
// name), a value of 100 MB, a million keys under one key, and a hive already
// holding as many keys as Veltrix reads. For each the child loads the hive,
// reads every key, changes one value, adds a key, saves, and reads the saved
// file back whole; or it is refused with a message. The parent prints the
// outcome, the time and the child's peak memory against the file's size.
//   bench_bad_inputs [SCRATCH_DIR]   (default: a folder in /tmp, removed after)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "machine/hive/hive_file.h"
#include "platform/registry/registry_text.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using veltrix::machine::HiveFile;
using veltrix::machine::HiveKey;
using veltrix::registry::RegValue;
namespace ValueType = veltrix::registry::ValueType;

constexpr const char* kHeader = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n";

// Writes the file in pieces so that making it costs little memory.
void Write(const fs::path& path, const std::function<void(const std::function<void(const std::string&)>&)>& body) {
  std::ofstream out(path, std::ios::binary);
  out << kHeader;
  body([&](const std::string& piece) { out << piece; });
}

void GenerateHuge(const fs::path& path) {  // 1 GiB: keys of ten values, as Wine writes them
  Write(path, [](const auto& put) {
    std::string chunk;
    std::size_t total = 0;
    for (int k = 0; total < (std::size_t{1} << 30); ++k) {
      char header[128];
      std::snprintf(header, sizeof header, "\n[Software\\\\Huge\\\\Group%04d\\\\Key%08d] 1797222734\n#time=1dd8b84181de1e0\n",
                    k / 1000, k);
      chunk += header;
      for (int v = 0; v < 10; ++v) {
        chunk += "\"Value" + std::to_string(v) + "\"=\"C:\\\\Program Files\\\\Application " + std::to_string(k) +
                 "\\\\library.dll\"\n";
      }
      if (chunk.size() > (1 << 20)) {
        total += chunk.size();
        put(chunk);
        chunk.clear();
      }
    }
    put(chunk);
  });
}

void GenerateDeepPath(const fs::path& path) {  // 100,000 characters, 50,000 levels
  std::string key = "k";
  while (key.size() < 100000) key += "\\\\k";
  Write(path, [&](const auto& put) { put("\n[" + key + "] 1797222734\n\"v\"=dword:00000001\n"); });
}

void GenerateLongName(const fs::path& path) {  // one name of 100,000 characters
  Write(path, [](const auto& put) {
    put("\n[Software\\\\" + std::string(100000, 'n') + "] 1797222734\n\"v\"=dword:00000001\n");
  });
}

void GenerateBigValue(const fs::path& path) {  // 100 MiB of binary data in one value
  auto hive = HiveFile::CreateNew(path, "REGISTRY\\Machine");
  HiveKey& key = hive->AddChild(hive->AddChild(hive->Root(), "Software"), "Big");
  std::vector<std::uint8_t> data(100u << 20);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
  hive->SetValue(key, "Blob", {ValueType::Binary, std::move(data)});
  hive->Save();
}

void GenerateSiblings(const fs::path& path) {  // a million keys under one key
  Write(path, [](const auto& put) {
    std::string chunk;
    for (int k = 0; k < 1000000; ++k) {
      char key[120];
      std::snprintf(key, sizeof key, "\n[Software\\\\Many\\\\Key%07d] 1797222734\n\"v\"=dword:%08x\n", k, k);
      chunk += key;
      if (chunk.size() > (1 << 20)) {
        put(chunk);
        chunk.clear();
      }
    }
    put(chunk);
  });
}

// As many keys as the reader takes (4,194,304, with the two above them):
// one more must be refused before it is saved.
void GenerateMostKeys(const fs::path& path) {
  Write(path, [](const auto& put) {
    std::string chunk;
    for (int k = 0; k < (1 << 22) - 2; ++k) {
      char key[64];
      std::snprintf(key, sizeof key, "\n[Software\\\\Most\\\\K%07d] 1797222734\n", k);
      chunk += key;
      if (chunk.size() > (1 << 20)) {
        put(chunk);
        chunk.clear();
      }
    }
    put(chunk);
  });
}

std::size_t DecodeAll(HiveFile& hive, HiveKey& key) {
  hive.Decode(key);
  std::size_t n = 1;
  for (auto& child : hive.Subkeys(key)) n += DecodeAll(hive, *child);
  return n;
}

// In a tree read whole (DecodeAll).
HiveKey& FirstLeaf(HiveKey& key) { return key.subkeys.empty() ? key : FirstLeaf(*key.subkeys.front()); }

// The child: prints one line, "refused: …" or "keys N, saved and read back whole".
int Check(const char* file) {
  try {
    auto hive = HiveFile::Load(file);
    const std::size_t keys = DecodeAll(*hive, hive->Root());
    hive->SetValue(FirstLeaf(hive->Root()), "BenchChanged", {ValueType::Dword, {1, 0, 0, 0}});
    hive->AddChild(hive->Root(), "ZZ Bench Added");  // sorts last: the first leaf stays first
    hive->Save();
    hive.reset();
    auto again = HiveFile::Load(file);
    const std::size_t keys_again = DecodeAll(*again, again->Root());
    if (keys_again != keys + 1 || !again->FindValue(FirstLeaf(again->Root()), "BenchChanged")) {
      std::printf("FAULT: the saved hive does not read back whole (%zu keys, then %zu)\n", keys, keys_again);
      return 1;
    }
    std::printf("%zu keys, saved and read back whole\n", keys);
  } catch (const std::exception& e) {
    std::printf("refused: %.200s\n", e.what());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--check") return Check(argv[2]);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const bool own_scratch = argc < 2;
  fs::path scratch = own_scratch ? fs::temp_directory_path() / ("bench_bad_inputs-" + std::to_string(getpid())) : argv[1];
  fs::create_directories(scratch);
  struct Case {
    const char* name;
    void (*generate)(const fs::path&);
  } cases[] = {
      {"key path of 100,000 characters, 50,000 levels", GenerateDeepPath},
      {"key name of 100,000 characters", GenerateLongName},
      {"value of 100 MB", GenerateBigValue},
      {"a million keys under one key", GenerateSiblings},
      {"as many keys as Veltrix reads", GenerateMostKeys},
      {"hive file of 1 GB", GenerateHuge},
  };
  int faults = 0;
  for (const Case& c : cases) {
    const fs::path file = scratch / "hive.reg";
    c.generate(file);
    const double mb = static_cast<double>(fs::file_size(file)) / (1 << 20);
    std::printf("%-48s %8.1f MB file: ", c.name, mb);
    std::fflush(stdout);
    std::string arg0 = self, arg1 = "--check", arg2 = file.string();
    char* args[] = {arg0.data(), arg1.data(), arg2.data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = -1;
    rusage usage{};
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args, environ) == 0) ::wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok) {
      ++faults;
      std::printf("FAULT: the check ended with status %d\n", status);
    }
    std::printf("%52s %.1f s, peak memory %.1f MB (%.2fx the file)\n", "", seconds,
                static_cast<double>(usage.ru_maxrss) / 1024, static_cast<double>(usage.ru_maxrss) / 1024 / mb);
    fs::remove(file);
  }
  if (own_scratch) fs::remove_all(scratch);
  return faults ? 1 : 0;
}
