// Shortcuts through the shell-link object: a .lnk saved by IShellLink is
// resolved back to its target; a file that is no shortcut raises the OLE error.
#include <gtest/gtest.h>

#include "win32/win32_api.h"
#include "win32/win32_com.h"
#include "win32/win32_shell.h"
#include "win32/win32_text.h"
#include "win32_temp_folder.h"

namespace veltrix::platform::win32 {
namespace {

void SaveShortcut(const std::string& lnk, const std::string& target) {
  ComApartment apartment;
  ComRef<IShellLinkW> link;
  ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.out()), S_OK);
  ASSERT_EQ(link->SetPath(Wide(target).c_str()), S_OK);
  ComRef<IPersistFile> file;
  ASSERT_EQ(link->QueryInterface(IID_IPersistFile, file.out()), S_OK);
  ASSERT_EQ(file->Save(Wide(lnk).c_str(), TRUE), S_OK);
}

// The long form of a path that exists, for comparing a short 8.3 path with it.
std::wstring LongPath(const std::string& path) {
  wchar_t buffer[MAX_PATH * 2] = {};
  DWORD length = GetLongPathNameW(Wide(path).c_str(), buffer, MAX_PATH * 2);
  return std::wstring(buffer, length);
}

TEST(Win32ShellLink, ResolvesASavedShortcutToItsTarget) {
  testing::Win32TempFolder folder;
  const std::string target = folder.Write("A long target name \xC3\xA9t\xC3\xA9.txt", "data");
  const std::string lnk = folder / "Target.lnk";
  SaveShortcut(lnk, target);

  Win32Shell shell;
  const std::string resolved = shell.ResolveShortcut(lnk);
  ASSERT_FALSE(resolved.empty());
  EXPECT_EQ(CompareStringOrdinal(LongPath(resolved).c_str(), -1, LongPath(target).c_str(), -1, TRUE), CSTR_EQUAL)
      << resolved;
}

TEST(Win32ShellLink, AFileThatIsNoShortcutRaisesTheOleError) {
  testing::Win32TempFolder folder;
  Win32Shell shell;
  const std::string not_a_link = folder.Write("plain.lnk", "not a shortcut");
  EXPECT_THROW(shell.ResolveShortcut(not_a_link), PlatformError);
  EXPECT_THROW(shell.ResolveShortcut(folder / "missing.lnk"), PlatformError);
}

}  // namespace
}  // namespace veltrix::platform::win32
