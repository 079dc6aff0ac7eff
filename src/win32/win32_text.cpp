/*
 * Converts strings between UTF-8 and UTF-16 and builds the shell's path lists and the system's
 * error texts on top of that.
 */
#include "win32/win32_text.h"

#include "base/utf_codec.h"
#include "win32/win32_api.h"

namespace veltrix::platform::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 units");

std::wstring Wide(std::string_view utf8) {
  // char16_t and wchar_t are distinct types, so the units are copied one by one; the assertion
  // above guarantees that none is cut.
  std::u16string units = base::Utf8ToUtf16(utf8);
  return std::wstring(units.begin(), units.end());
}

std::string Narrow(std::wstring_view utf16) {
  return base::Utf16ToUtf8(std::u16string(utf16.begin(), utf16.end()));
}

std::wstring DoubleNulList(std::string_view utf8) {
  std::wstring list = Wide(utf8);
  list.push_back(L'\0');  // the string's own NUL is the second one
  return list;
}

std::string SystemMessage(unsigned long code) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the function stores a pointer through the cast argument, and that buffer
  // must go back through LocalFree. IGNORE_INSERTS leaves marks such as %1 as text, since no
  // arguments are passed.
  DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                    FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length != 0 && buffer != nullptr) {
    text = Narrow(std::wstring_view(buffer, length));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
      text.pop_back();
    }
  }
  if (buffer != nullptr) LocalFree(buffer);
  return text;
}

}  // namespace veltrix::platform::win32
