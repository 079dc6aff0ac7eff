/*
 * Turns COM result codes into readable text and exceptions.
 */
#include "win32/win32_com.h"

#include <cstdio>

#include "platform/platform.h"
#include "win32/win32_text.h"

namespace veltrix::platform::win32 {

std::string OleErrorText(HRESULT result) {
  std::string text = SystemMessage(static_cast<unsigned long>(result));
  if (text.empty()) {
    char code[32];
    // Eight padded hex digits: 0x80004005 gives "OLE error 80004005".
    std::snprintf(code, sizeof code, "OLE error %08lX", static_cast<unsigned long>(result));
    text = code;
  }
  return text;
}

void CheckOle(HRESULT result) {
  // Success codes other than S_OK, such as S_FALSE, pass without throwing.
  if (FAILED(result)) throw PlatformError(OleErrorText(result));
}

}  // namespace veltrix::platform::win32
