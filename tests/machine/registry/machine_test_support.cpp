/*
 * Gives the registry tests throwaway folders with copies of the fixture hives, whole-file reads
 * and writes, and a way to run real Wine through the shell. The rest serves crash tests: one
 * helper times a piece of work, another kills a child process at a random moment during it, and
 * the last two look at what is left on disk, the saved number and the temporary files of
 * unfinished saves. The helpers share no state; whatever passes between them lies in the prefix
 * folder.
 */
#include "machine/registry/machine_test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "machine/hive/hive_file.h"

namespace veltrix::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  // mkdtemp replaces the six X characters in place, so it needs a buffer it can write to, and tmpl
  // holds the real path afterwards.
  std::string tmpl = (fs::temp_directory_path() / "veltrix-test-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

// Each filesystem call gets an error code, so that a failed cleanup does not throw out of the
// destructor.
TempDir::~TempDir() {
  std::error_code ec;
  // Tests may leave read-only folders behind; make them removable first.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // The iterator enters a folder only on the next increment, by which time its owner can read
    // it. Links are left out because changing permissions follows them: dosdevices/z: of a fresh
    // machine points to the host's root folder.
    if (it->is_directory(ec) && !it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

fs::path FixturePrefix() { return fs::path(VELTRIX_FIXTURES_DIR) / "wine-8.0-prefix"; }

void CopyFixturePrefix(const fs::path& dir) {
  fs::create_directories(dir);
  for (const char* name : {"system.reg", "user.reg", "userdef.reg"}) {
    fs::copy_file(FixturePrefix() / name, dir / name, fs::copy_options::overwrite_existing);
    // The fixture may be read-only and a copy can take over that mode, so 0644 is set outright.
    // The access test relies on it too: others can read system.reg but not write it.
    fs::permissions(dir / name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::others_read);
  }
}

// A file that is missing or cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

bool HaveWine() {
  return ::access(kWine64, X_OK) == 0 && std::system("command -v wineboot >/dev/null && command -v wineserver >/dev/null") == 0;
}

std::string RunWine(const fs::path& prefix, const std::string& command) {
  // `command` goes to the shell unquoted, so it may hold arguments and pipes. The variables apply
  // to its first command only, and the prefix path must not contain a single quote.
  const std::string full = "WINEPREFIX='" + prefix.string() +
                           "' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' DISPLAY= " + command + " 2>/dev/null";
  std::string out;
  if (FILE* p = ::popen(full.c_str(), "r")) {
    std::array<char, 4096> buf;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    ::pclose(p);
  }
  std::erase(out, '\r');
  return out;
}

// `max_delay_us` must not be 0, as it is the divisor for the random delay; 1000 gives delays of 0
// to 999.
int KillChildAtRandom(std::mt19937& random, unsigned max_delay_us,
                      const std::function<void(const std::function<void()>& ready)>& work) {
  int ready[2];
  if (::pipe(ready) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::close(ready[0]);
    // The child must not return into the test runner it was forked from, so each way out is an
    // _exit: 2 when ready cannot be reported, 4 when `work` throws, 5 when it returns.
    try {
      work([&] {
        if (::write(ready[1], "r", 1) != 1) ::_exit(2);
      });
    } catch (...) {
      ::_exit(4);
    }
    ::_exit(5);
  }
  ::close(ready[1]);
  char byte;
  // The parent has closed its own write end by now, so a child that dies before it is ready ends
  // this read with 0 bytes instead of leaving it waiting. Such a child is not killed, and its own
  // exit status is returned.
  const bool started = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  if (started) {
    ::usleep(static_cast<useconds_t>(random() % max_delay_us));
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

unsigned MicrosecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return static_cast<unsigned>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
}

std::int32_t SavedUserDword(const fs::path& prefix, std::string_view key, std::string_view name) {
  auto hive = machine::HiveFile::Load(prefix / "user.reg");
  machine::HiveKey* software = hive->FindChild(hive->Root(), "Software");
  machine::HiveKey* k = software ? hive->FindChild(*software, key) : nullptr;
  const machine::HiveValue* v = k ? hive->FindValue(*k, name) : nullptr;
  // A stored 0xFFFFFFFF also comes back as -1, so tests should save other numbers.
  if (!v || v->value.data.size() != 4) return -1;
  const auto& d = v->value.data;
  // The bytes are stored lowest first: 01 02 00 00 gives 1 + 2 * 256 = 513. The top byte is made
  // unsigned before the shift, since 128 or more moved up by 24 bits does not fit a signed int.
  return static_cast<std::int32_t>(d[0] | (d[1] << 8) | (d[2] << 16) | (static_cast<std::uint32_t>(d[3]) << 24));
}

int InterruptedSaves(const fs::path& prefix, bool remove) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(prefix)) {
    if (!entry.path().filename().string().starts_with(".user.reg.veltrix-")) continue;
    // Files are counted whether or not they are then removed, so a call with `remove` set still
    // tells how many there were.
    ++n;
    if (remove) fs::remove(entry.path());
  }
  return n;
}

}  // namespace veltrix::testing
