#pragma once
// Typed lookup of a module's export, by name or by ordinal number.
#include "win32/win32_api.h"

namespace veltrix::platform::win32 {

// nullptr when the module does not export it. The detour through a plain
// function pointer is how a FARPROC becomes another function type.
template <class Fn>
Fn ExportOf(HMODULE module, const char* name) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

template <class Fn>
Fn ExportOf(HMODULE module, WORD ordinal) {
  return ExportOf<Fn>(module, MAKEINTRESOURCEA(ordinal));
}

}  // namespace veltrix::platform::win32
