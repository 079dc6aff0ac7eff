/*
 * Works on the live Windows registry. Win32Registry turns a root, path and view into an open or
 * create call and wraps the resulting handle in a Win32Key, which reads, lists and writes through
 * it and closes it at the end. The view matters only when a key is opened, created or deleted by
 * path; after that the handle stands for the key it reached. Failures come back as null, nullopt,
 * false or a list that ends early.
 */
#include "win32/win32_registry.h"

#include <optional>
#include <string>
#include <vector>

#include "win32/win32_api.h"
#include "win32/win32_proc.h"
#include "win32/win32_text.h"

namespace veltrix::platform::win32 {

namespace {

using registry::RegValue;
using registry::RegView;

// A 32-bit build on 64-bit Windows sees the 32-bit view unless it asks for the native one.
bool RunsUnderWow64() {
#ifdef _WIN64
  return false;
#else
  BOOL wow64 = FALSE;
  // If the question itself fails, the process is treated as running natively.
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
#endif
}

REGSAM ViewFlag(RegView view) {
  if (view == RegView::Wow32) return KEY_WOW64_32KEY;
  // Under WOW64 a plain open would be redirected to the 32-bit keys, so the native view has to be
  // asked for. Elsewhere the default view is the native one and no flag is needed.
  return RunsUnderWow64() ? KEY_WOW64_64KEY : 0;
}

// The key's name in the kernel's object space ("\REGISTRY\MACHINE\SOFTWARE\…"),
// which tells the key a view reached; nullopt when it cannot be asked.
std::optional<std::wstring> KernelKeyName(HKEY key) {
  using NtQueryKeyFn = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
  constexpr int kKeyNameInformation = 3;
  // Looked up once and kept. ntdll.dll is loaded in every Windows process, so its handle is found
  // without taking a reference that would need releasing.
  static const auto query = ExportOf<NtQueryKeyFn>(GetModuleHandleW(L"ntdll.dll"), "NtQueryKey");
  if (!query) return std::nullopt;
  // Elements of type ULONG keep the length field at the front aligned, which a byte buffer would
  // not promise.
  std::vector<ULONG> buffer(512);  // ULONG NameLength, then the name's UTF-16 units
  for (;;) {
    ULONG needed = 0;
    const ULONG size = static_cast<ULONG>(buffer.size() * sizeof(ULONG));
    const LONG status = query(key, kKeyNameInformation, buffer.data(), size, &needed);
    if (status >= 0) break;
    // A failure that asks for no more room is a real error; trying again would loop forever.
    if (needed <= size) return std::nullopt;
    // The division rounds down, so one element is added: 2050 bytes become 2050 / 4 + 1 = 513
    // elements, or 2052 bytes.
    buffer.resize(needed / sizeof(ULONG) + 1);
  }
  const auto* name = reinterpret_cast<const wchar_t*>(buffer.data() + 1);
  // The length counts bytes and the name need not end in a NUL: 36 bytes make 18 characters.
  return std::wstring(name, buffer[0] / sizeof(wchar_t));
}

HKEY RootHandle(registry::Root root) {
  switch (root) {
    case registry::Root::ClassesRoot:
      return HKEY_CLASSES_ROOT;
    case registry::Root::CurrentUser:
      return HKEY_CURRENT_USER;
    case registry::Root::LocalMachine:
      return HKEY_LOCAL_MACHINE;
    case registry::Root::Users:
      return HKEY_USERS;
  }
  return HKEY_CURRENT_USER;
}

// Names of subkeys or values, index 0 upward, in the registry's order. The
// buffer grows when an entry is longer than the key reported.
template <class EnumFn>
std::vector<std::string> EnumerateNames(DWORD max_length, EnumFn enumerate) {
  std::vector<std::string> names;
  // The reported maximum leaves out the closing NUL. If the caller's query failed, the maximum is
  // 0 and the growth below makes up for it.
  std::wstring buffer(max_length + 1, L'\0');
  for (DWORD index = 0;;) {
    // Holds the buffer's capacity going in and the name's length coming out, so it is set again in
    // each round.
    DWORD length = static_cast<DWORD>(buffer.size());
    LONG status = enumerate(index, buffer.data(), &length);
    if (status == ERROR_MORE_DATA) {
      // `index` stays put, so the same entry is asked for again. A buffer of 1 grows to 258, then
      // 772.
      buffer.resize(buffer.size() * 2 + 256);
      continue;
    }
    if (status != ERROR_SUCCESS) break;  // ERROR_NO_MORE_ITEMS, or the key went away
    names.push_back(Narrow(std::wstring_view(buffer.data(), length)));
    ++index;
  }
  return names;
}

class Win32Key : public registry::BackendKey {
 public:
  // Takes over the open key, which the destructor closes; the caller must not close it as well.
  explicit Win32Key(HKEY key) : key_(key) {}
  HKEY get() const { return key_; }
  ~Win32Key() override { RegCloseKey(key_); }
  Win32Key(const Win32Key&) = delete;
  Win32Key& operator=(const Win32Key&) = delete;

  std::vector<std::string> SubKeyNames() override {
    DWORD max_length = 0;
    RegQueryInfoKeyW(key_, nullptr, nullptr, nullptr, nullptr, &max_length, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr);
    return EnumerateNames(max_length, [&](DWORD index, wchar_t* name, DWORD* length) {
      return RegEnumKeyExW(key_, index, name, length, nullptr, nullptr, nullptr, nullptr);
    });
  }

  std::vector<std::string> ValueNames() override {
    DWORD max_length = 0;
    RegQueryInfoKeyW(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &max_length, nullptr,
                     nullptr, nullptr);
    return EnumerateNames(max_length, [&](DWORD index, wchar_t* name, DWORD* length) {
      return RegEnumValueW(key_, index, name, length, nullptr, nullptr, nullptr, nullptr);
    });
  }

  std::optional<RegValue> QueryValue(std::string_view name) override {
    std::wstring wname = Wide(name);
    DWORD type = 0;
    DWORD size = 0;
    // Without a buffer the call reports just the size; a missing value ends here.
    if (RegQueryValueExW(key_, wname.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    RegValue value;
    // The value may grow between the two calls; ask again with the new size.
    for (;;) {
      value.data.resize(size);
      DWORD got = size;
      LONG status = RegQueryValueExW(key_, wname.c_str(), nullptr, &type, value.data.data(), &got);
      if (status == ERROR_MORE_DATA) {
        // Grows even when the reported size is no larger, so each retry has more room: 10 becomes
        // 36.
        size = got > size ? got : size * 2 + 16;
        continue;
      }
      if (status != ERROR_SUCCESS) return std::nullopt;
      // The value may also have shrunk since it was sized. Its type comes from the same call as
      // its bytes, so the two belong together.
      value.data.resize(got);
      value.type = type;
      return value;
    }
  }

  // The registry is live: a write lands at once, and the session has already
  // compared the value with what was read.
  bool Store(std::string_view name, const RegValue& value, registry::WriteIntent /*intent*/) override {
    // The bytes are stored as they stand and nothing is appended, so text must already carry its
    // closing NUL.
    return RegSetValueExW(key_, Wide(name).c_str(), 0, value.type, value.data.data(),
                          static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
  }

  bool Remove(std::string_view name, registry::WriteIntent /*intent*/) override {
    return RegDeleteValueW(key_, Wide(name).c_str()) == ERROR_SUCCESS;
  }

  bool HasSubKeys() override {
    DWORD count = 0;
    if (RegQueryInfoKeyW(key_, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr) != ERROR_SUCCESS) {
      // A failed query gives the same answer as a key without subkeys.
      return false;
    }
    return count > 0;
  }

 private:
  HKEY key_;
};

}  // namespace

std::unique_ptr<registry::BackendKey> Win32Registry::Open(registry::Root root, std::string_view path,
                                                          registry::Access access, RegView view) {
  HKEY key = nullptr;
  REGSAM rights = (access == registry::Access::Full ? KEY_ALL_ACCESS : KEY_READ) | ViewFlag(view);
  if (RegOpenKeyExW(RootHandle(root), Wide(path).c_str(), 0, rights, &key) != ERROR_SUCCESS) return nullptr;
  return std::make_unique<Win32Key>(key);
}

std::unique_ptr<registry::BackendKey> Win32Registry::Create(registry::Root root, std::string_view path, RegView view) {
  HKEY key = nullptr;
  // A key that exists is opened with its content kept; missing keys along the path are created.
  if (RegCreateKeyExW(RootHandle(root), Wide(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS | ViewFlag(view), nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  return std::make_unique<Win32Key>(key);
}

bool Win32Registry::DeleteLeafKey(registry::Root root, std::string_view path, RegView view) {
  // An empty path would name the root itself.
  if (path.empty()) return false;
  // Windows refuses to delete a key that still has subkeys, which is what limits this to leaves.
  return RegDeleteKeyExW(RootHandle(root), Wide(path).c_str(), ViewFlag(view), 0) == ERROR_SUCCESS;
}

bool Win32Registry::HasWow32View() const {
#ifdef _WIN64
  return true;
#else
  return RunsUnderWow64();
#endif
}

// Opens the path in both views and compares where the handles ended up: a redirected key has a
// different kernel name in each view, a shared one the same. A path missing from either view is
// not shared.
bool Win32Registry::SharedByViews(registry::Root root, std::string_view path) {
  auto native = Open(root, path, registry::Access::Read, RegView::Native);
  auto wow32 = Open(root, path, registry::Access::Read, RegView::Wow32);
  if (!native || !wow32) return false;
  const auto a = KernelKeyName(static_cast<Win32Key&>(*native).get());
  // The casts hold because Open creates no other type than Win32Key. `a` is tested first, since
  // two failed lookups would otherwise compare equal.
  return a && a == KernelKeyName(static_cast<Win32Key&>(*wow32).get());
}

}  // namespace veltrix::platform::win32
