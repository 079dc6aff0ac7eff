/*
 * Rebuilds the argument list from the wide command line; a failed split gives an empty list,
 * without even the program name.
 */
#include "win32/win32_args.h"

#include "win32/win32_api.h"
#include "win32/win32_text.h"

namespace veltrix::platform::win32 {

std::vector<std::string> Utf8Arguments() {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return args;
  for (int i = 0; i < count; ++i) args.push_back(Narrow(wide[i]));
  // One block holds the array and its strings, so one call frees both.
  LocalFree(wide);
  return args;
}

}  // namespace veltrix::platform::win32
