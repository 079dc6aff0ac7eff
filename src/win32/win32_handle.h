/*
 * Two owners that give their resource back when they are destroyed, with CloseHandle or
 * FreeLibrary. Null means empty in both, and copying is deleted because two owners would release
 * the same thing twice.
 */
#pragma once
// Owners of kernel handles and loaded modules that close them on every path.
#include "win32/win32_api.h"

namespace veltrix::platform::win32 {

class Handle {
 public:
  // CreateFileW fails with INVALID_HANDLE_VALUE, CreateMutexW with null; storing both as null lets
  // one bool test cover them.
  explicit Handle(HANDLE handle = nullptr) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  ~Handle() { reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  explicit operator bool() const { return handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  // Must not be given the handle already held, which is closed before the new one is stored.
  void reset(HANDLE handle = nullptr) {
    if (handle_ != nullptr) CloseHandle(handle_);
    handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
  }
  // The caller has to close what it gets; the cleared field keeps the destructor from doing so.
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
  }

 private:
  HANDLE handle_;
};

class Library {
 public:
  explicit Library(HMODULE module = nullptr) : module_(module) {}
  ~Library() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  explicit operator bool() const { return module_ != nullptr; }
  HMODULE get() const { return module_; }

 private:
  HMODULE module_;
};

}  // namespace veltrix::platform::win32
