/*
 * Opens the shared library at the first symbol request and keeps the handle, or the loader's error
 * text, for later requests.
 */
#include "machine/host/lazy_library.h"

#include <dlfcn.h>

#include "platform/platform.h"

namespace veltrix::machine {

void* LazyLibrary::Symbol(const char* name) {
  // Runs once even with several threads; a failed open is not tried again.
  std::call_once(opened_, [this] {
    handle_ = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) error_ = ::dlerror();
  });
  if (!handle_) throw platform::PlatformError("The library " + std::string(soname_) + " is missing: " + error_);
  void* symbol = ::dlsym(handle_, name);
  if (!symbol) throw platform::PlatformError("The library " + std::string(soname_) + " lacks " + name + ".");
  return symbol;
}

}  // namespace veltrix::machine
