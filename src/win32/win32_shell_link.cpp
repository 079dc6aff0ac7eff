/*
 * Turns a .lnk path into its target's path with one COM shell-link object, which is loaded from
 * the file, then resolved, then asked for the path.
 */
#include "win32/win32_shell_link.h"

#include "platform/platform.h"
#include "win32/win32_com.h"
#include "win32/win32_text.h"

namespace veltrix::platform::win32 {

std::string ResolveShellLink(const std::string& lnk) {
  // Declared first so that it is destroyed last, after both COM references.
  ComApartment apartment;
  ComRef<IShellLinkW> link;
  CheckOle(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.out()));
  ComRef<IPersistFile> file;
  CheckOle(link->QueryInterface(IID_IPersistFile, file.out()));
  CheckOle(file->Load(Wide(lnk).c_str(), STGM_READ));
  CheckOle(link->Resolve(nullptr, SLR_NO_UI | SLR_ANY_MATCH));
  wchar_t target[MAX_PATH] = {};
  CheckOle(link->GetPath(target, MAX_PATH, nullptr, SLGP_SHORTPATH));
  return Narrow(target);
}

}  // namespace veltrix::platform::win32
