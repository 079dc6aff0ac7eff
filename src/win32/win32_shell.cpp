/*
 * Hands work to the Windows shell: recycling and moving files, finding special folders, launching
 * targets, and reading icons and shortcuts. Launch chooses by verb, handling its own words first
 * and sending an empty verb or "open" to ShellExecuteW. It turns failures into a PlatformError,
 * whereas Recycle, Move and the helpers behind "applet" and "properties" return false.
 * object_properties_ points into the module that shell32_ holds, so that module has to stay loaded
 * while the pointer is in use.
 */
#include "win32/win32_shell.h"

#include "platform/registry/registry_text.h"
#include "win32/win32_icon.h"
#include "win32/win32_proc.h"
#include "win32/win32_shell_link.h"
#include "win32/win32_text.h"

namespace veltrix::platform::win32 {

namespace {

// Allow undo (to the Recycle Bin), no confirmation, no progress window.
constexpr FILEOP_FLAGS kSilentFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT;
// 0x40 + 0x10 + 0x04 = 0x54.
static_assert(kSilentFlags == 0x54);

constexpr WORD kObjectPropertiesOrdinal = 178;
constexpr DWORD kObjectIsFilePath = 2;

using CplAppletFn = LONG(APIENTRY*)(HWND, UINT, LPARAM, LPARAM);
constexpr UINT kCplDoubleClick = 5;

bool FileOperation(UINT operation, const std::string& from, const std::string* to) {
  // The shell reads each side as a list that an extra NUL ends. `op` holds bare pointers, so both
  // strings have to live until the call returns.
  std::wstring source = DoubleNulList(from);
  std::wstring destination = to != nullptr ? DoubleNulList(*to) : std::wstring();
  SHFILEOPSTRUCTW op{};
  op.hwnd = nullptr;
  op.wFunc = operation;
  op.pFrom = source.c_str();
  op.pTo = to != nullptr ? destination.c_str() : nullptr;
  op.fFlags = kSilentFlags;
  // The call can return 0 although some operation was aborted, so both are checked.
  return SHFileOperationW(&op) == 0 && !op.fAnyOperationsAborted;
}

// With no error code, or no text for it, the message ends in a full stop; otherwise the system's
// reason follows a colon.
[[noreturn]] void CannotOpen(const std::string& target, DWORD error = ERROR_SUCCESS) {
  std::string reason = error != ERROR_SUCCESS ? SystemMessage(error) : std::string();
  throw PlatformError("Cannot open \"" + target + "\"" + (reason.empty() ? std::string(".") : ": " + reason));
}

}  // namespace

Win32Shell::Win32Shell() : shell32_(LoadLibraryW(L"shell32.dll")) {
  // Looked up by number rather than name. It stays null when the library or the export is missing,
  // which ShowFileProperties checks before calling.
  object_properties_ = ExportOf<ObjectPropertiesFn>(shell32_.get(), kObjectPropertiesOrdinal);
}

bool Win32Shell::Recycle(const std::string& path) {
  // The shell sends only full paths to the Recycle Bin; a missing file would
  // make it show an error box despite the silent flags.
  if (GetFileAttributesW(Wide(path).c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  wchar_t full[MAX_PATH * 4];
  DWORD length = GetFullPathNameW(Wide(path).c_str(), MAX_PATH * 4, full, nullptr);
  // When the buffer is too small, the call returns the size it needs, here 1040 or more, and
  // leaves no usable path.
  if (length == 0 || length >= MAX_PATH * 4) return false;
  return FileOperation(FO_DELETE, Narrow(std::wstring_view(full, length)), nullptr);
}

bool Win32Shell::Move(const std::string& from, const std::string& to) { return FileOperation(FO_MOVE, from, &to); }

std::string Win32Shell::SpecialFolder(int csidl, bool create) {
  wchar_t path[MAX_PATH + 1] = {};
  if (!SHGetSpecialFolderPathW(nullptr, path, csidl, create ? TRUE : FALSE)) return "";
  return Narrow(path);
}

void Win32Shell::Launch(const LaunchRequest& request) {
  const std::string& verb = request.verb;
  // The words handled here must match exactly, unlike "open" further down, which is compared with
  // SameName.
  if (verb == "applet") {
    if (!RunControlPanelApplet(request.target)) CannotOpen(request.target);
    return;
  }
  if (verb == "properties") {
    if (!ShowFileProperties(request.target, request.parameters)) CannotOpen(request.target);
    return;
  }
  if (verb == "about") {
    ShellAboutW(nullptr, Wide(request.target).c_str(), Wide(request.parameters).c_str(), nullptr);
    return;
  }
  if (verb == "run") {
    // A command line: the program is its first word. A console program
    // (the command interpreter of an uninstall command) gets no window.
    std::wstring line = Wide(request.parameters.empty() ? request.target : request.target + " " + request.parameters);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant. With no program name given, the program is taken from the line, so a path with
    // spaces should arrive in quotes.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process)) {
      CannotOpen(request.target, GetLastError());
    }
    // Closing the handles does not end the new process; it runs on and nobody waits for it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return;
  }
  // An empty verb counts as "open"; any other word left at this point is refused by name.
  if (!verb.empty() && !registry::SameName(verb, "open")) {
    throw PlatformError("The shell cannot \"" + verb + "\" \"" + request.target + "\".");
  }
  if (request.target.empty()) throw PlatformError("There is nothing to open.");
  std::wstring target = Wide(request.target);
  std::wstring parameters = Wide(request.parameters);
  HINSTANCE result = ShellExecuteW(nullptr, L"open", target.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                                   nullptr, SW_SHOW);
  // Values up to 32 are failures; the thread's last error says which.
  if (reinterpret_cast<INT_PTR>(result) <= 32) CannotOpen(request.target, GetLastError());
}

bool Win32Shell::RunControlPanelApplet(const std::string& module) {
  if (module.empty()) return false;
  // The module is unloaded when this function returns, so its entry can be called only while
  // `applet` is in scope.
  Library applet(LoadLibraryW(Wide(module).c_str()));
  // A module without the Control Panel entry is refused rather than called.
  auto entry = ExportOf<CplAppletFn>(applet.get(), "CPlApplet");
  // A module that failed to load ends here too, because ExportOf returns null for a null module.
  if (entry == nullptr) return false;
  entry(nullptr, kCplDoubleClick, 0, 0);
  return true;
}

bool Win32Shell::ShowFileProperties(const std::string& path, const std::string& page) {
  if (object_properties_ == nullptr) return false;
  return object_properties_(nullptr, kObjectIsFilePath, Wide(path).c_str(), Wide(page).c_str()) != 0;
}

std::optional<IconImage> Win32Shell::LoadIcon(const std::string& module, int index) {
  return ExtractModuleIcon(module, index);
}

std::string Win32Shell::ResolveShortcut(const std::string& lnk) { return ResolveShellLink(lnk); }

}  // namespace veltrix::platform::win32
