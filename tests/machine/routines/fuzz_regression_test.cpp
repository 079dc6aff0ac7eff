// The inputs the fuzzers once found faults with, and their seeds, replayed
// through the same checks the fuzzers make; the real hives go through the
// hive reader's checks whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "checks/fuzz_checks.h"

namespace veltrix::fuzz {
namespace {

namespace fs = std::filesystem;

// The name is also the folder below regressions and seeds that holds this check's inputs.
struct Program {
  const char* name;
  void (*check)(std::string_view);
};

constexpr Program kPrograms[] = {
    {"hive_reader", CheckHiveReader}, {"hive_writer", CheckHiveWriter}, {"pe_icons", CheckPeIcons},
    {"ico_file", CheckIcoFile},       {"shell_link", CheckShellLink},   {"ini_file", CheckIniFile},
    {"bmp_file", CheckBmpFile},       {"history_file", CheckHistoryFile},
};

// Binary mode keeps every byte as stored, which matters for inputs that are not text.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder that does not exist is passed over, so a check may have seeds and no regressions, or
// the reverse. The count rises for failed inputs too: it tells how many were run, not how many
// passed.
void Replay(const Program& program, const fs::path& dir, int& count) {
  if (!fs::is_directory(dir)) return;
  for (const auto& entry : fs::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().string());
    const std::string bytes = ReadAll(entry.path());
    try {
      // An exception is recorded as a failure of this one input, and the loop goes on to the rest.
      program.check(bytes);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    ++count;
  }
}

TEST(FuzzRegressions, EveryKeptInputPassesItsChecks) {
  int count = 0;
  for (const auto& program : kPrograms) {
    Replay(program, fs::path(VELTRIX_FUZZ_DIR) / "regressions" / program.name, count);
    Replay(program, fs::path(VELTRIX_FUZZ_DIR) / "seeds" / program.name, count);
  }
  // With a wrong base path every folder would be passed over and the test would pass without
  // running anything.
  EXPECT_GT(count, 0);
}

TEST(FuzzRegressions, TheRealHivesPassTheReaderChecks) {
  for (const char* name : {"system.reg", "user.reg", "userdef.reg"}) {
    SCOPED_TRACE(name);
    // One hive that throws does not keep the others from being checked.
    EXPECT_NO_THROW(CheckHiveReader(ReadAll(fs::path(VELTRIX_FIXTURES_DIR) / "wine-8.0-prefix" / name)));
  }
}

}  // namespace
}  // namespace veltrix::fuzz
