/*
 * Carries the back-end interface over to the Windows registry calls. Win32Registry turns a root
 * and a UTF-8 path into an open handle and hands it to a Win32Key, which does the work on values
 * and subkeys and closes the handle when destroyed. Failures come back as nullptr, nullopt, false
 * or a shorter list, without the Windows error code. Nothing is cached, so each call sees the
 * registry as it is at that moment.
 */
#include "platform/win32/win32_registry.h"

#include "platform/win32/win32_api.h"
#include "platform/win32/win32_text.h"

namespace veltrix::platform::win32 {

namespace {

using registry::RegValue;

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
  // Keeps the result defined for a value outside the enum.
  return HKEY_CURRENT_USER;
}

// Names of subkeys or values, index 0 upward, in the registry's order. The
// buffer grows when an entry is longer than the key reported.
template <class EnumFn>
std::vector<std::string> EnumerateNames(DWORD max_length, EnumFn enumerate) {
  std::vector<std::string> names;
  // The reported maximum leaves out the terminating NUL, hence the extra unit.
  std::wstring buffer(max_length + 1, L'\0');
  for (DWORD index = 0;;) {
    // The call overwrites length with the size of the name it found, so the full capacity must be
    // set again each time.
    DWORD length = static_cast<DWORD>(buffer.size());
    LONG status = enumerate(index, buffer.data(), &length);
    if (status == ERROR_MORE_DATA) {
      // The index stays the same, so the entry that did not fit is asked for again. A maximum of
      // 10 gives 11 units first, then 11 * 2 + 256 = 278.
      buffer.resize(buffer.size() * 2 + 256);
      continue;
    }
    if (status != ERROR_SUCCESS) break;  // ERROR_NO_MORE_ITEMS, or the key went away
    names.push_back(Narrow(std::wstring_view(buffer.data(), length)));
    ++index;
  }
  return names;
}

// Owns the handle it is given. Copying is deleted because two owners would close the same handle
// twice.
class Win32Key : public registry::BackendKey {
 public:
  explicit Win32Key(HKEY key) : key_(key) {}
  ~Win32Key() override { RegCloseKey(key_); }
  Win32Key(const Win32Key&) = delete;
  Win32Key& operator=(const Win32Key&) = delete;

  std::vector<std::string> SubKeyNames() override {
    DWORD max_length = 0;
    // The result needs no check: if the query leaves max_length at 0, EnumerateNames starts with
    // one unit and grows the buffer as needed.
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
    // A call without a buffer reports just the size; a missing value ends here as nullopt.
    if (RegQueryValueExW(key_, wname.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    RegValue value;
    // The value may grow between the two calls; ask again with the new size.
    for (;;) {
      value.data.resize(size);
      DWORD got = size;
      LONG status = RegQueryValueExW(key_, wname.c_str(), nullptr, &type, value.data.data(), &got);
      if (status == ERROR_MORE_DATA) {
        // The next size is always larger than the last, so the retry makes progress: with size 8,
        // a reported 12 gives 12, and a reported 8 gives 8 * 2 + 16 = 32.
        size = got > size ? got : size * 2 + 16;
        continue;
      }
      if (status != ERROR_SUCCESS) return std::nullopt;
      // The value may also have shrunk since the size was asked for, so the data is cut to the
      // bytes received.
      value.data.resize(got);
      value.type = type;
      return value;
    }
  }

  // The registry is live: a write lands at once, and the session has already
  // compared the value with what was read.
  bool Store(std::string_view name, const RegValue& value, registry::WriteIntent /*intent*/) override {
    return RegSetValueExW(key_, Wide(name).c_str(), 0, value.type, value.data.data(),
                          static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
  }

  bool Remove(std::string_view name, registry::WriteIntent /*intent*/) override {
    // A value that does not exist gives false too, the same as a refused delete.
    return RegDeleteValueW(key_, Wide(name).c_str()) == ERROR_SUCCESS;
  }

  bool HasSubKeys() override {
    DWORD count = 0;
    // A failed query counts as no subkeys, so false does not prove that the key is empty.
    if (RegQueryInfoKeyW(key_, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr) != ERROR_SUCCESS) {
      return false;
    }
    return count > 0;
  }

 private:
  HKEY key_;
};

}  // namespace

std::unique_ptr<registry::BackendKey> Win32Registry::Open(registry::Root root, std::string_view path,
                                                          registry::Access access) {
  HKEY key = nullptr;
  REGSAM rights = access == registry::Access::Full ? KEY_ALL_ACCESS : KEY_READ;
  if (RegOpenKeyExW(RootHandle(root), Wide(path).c_str(), 0, rights, &key) != ERROR_SUCCESS) return nullptr;
  return std::make_unique<Win32Key>(key);
}

std::unique_ptr<registry::BackendKey> Win32Registry::Create(registry::Root root, std::string_view path) {
  HKEY key = nullptr;
  // Opens the key when it already exists and also makes missing keys along the path; the caller
  // cannot tell from the result which happened.
  if (RegCreateKeyExW(RootHandle(root), Wide(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  return std::make_unique<Win32Key>(key);
}

bool Win32Registry::DeleteLeafKey(registry::Root root, std::string_view path) {
  // An empty path would name the root itself.
  if (path.empty()) return false;
  // Windows refuses to delete a key that still has subkeys, so a caller removing a tree must go
  // from the innermost keys outward.
  return RegDeleteKeyW(RootHandle(root), Wide(path).c_str()) == ERROR_SUCCESS;
}

}  // namespace veltrix::platform::win32
