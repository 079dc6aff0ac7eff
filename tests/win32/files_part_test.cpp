// Parts of files read through kernel32, and the machine type of a system
// program read from its headers that way.
#include <gtest/gtest.h>

#include "formats/pe_header.h"
#include "win32/win32_files.h"
#include "win32/win32_system.h"
#include "win32_temp_folder.h"

namespace veltrix::platform::win32 {
namespace {

TEST(Win32Files, PartsOfAFileAreReadAsFarAsTheFileGoes) {
  veltrix::testing::Win32TempFolder tmp;
  Win32Files files;
  const std::string plain = tmp.Write("plain.txt", "plain");
  EXPECT_EQ(files.ReadFilePart(plain, 1, 3), "lai");
  EXPECT_EQ(files.ReadFilePart(plain, 2, 100), "ain");
  EXPECT_EQ(files.ReadFilePart(plain, 5, 4), "");
  EXPECT_FALSE(files.ReadFilePart(tmp / "missing.txt", 0, 4).has_value());

  Win32System system;
  EXPECT_EQ(formats::ImageMachine(files, system.SystemDir() + "\\notepad.exe"), formats::PeMachine::Amd64);
  EXPECT_FALSE(formats::ImageMachine(files, plain).has_value());
}

}  // namespace
}  // namespace veltrix::platform::win32
