#pragma once
// Basic registry vocabulary shared by the session and every back-end.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veltrix::registry {

// The four roots the program uses.
enum class Root : std::uint8_t { ClassesRoot, CurrentUser, LocalMachine, Users };

// The view a key is reached through. A 64-bit Windows keeps a second view of
// HKLM\Software (and of the classes) for 32-bit programs, below Wow6432Node;
// Native is what a 64-bit program sees. Where the machine has no second view
// (32-bit Windows), Wow32 finds what Native finds.
enum class RegView : std::uint8_t { Native, Wow32 };

const char* RootName(Root root);  // "HKEY_CURRENT_USER" …
std::optional<Root> ParseRootName(std::string_view text);  // long or short (HKCU) form

// Value types as the registry numbers them.
namespace ValueType {
inline constexpr std::uint32_t None = 0;
inline constexpr std::uint32_t Sz = 1;
inline constexpr std::uint32_t ExpandSz = 2;
inline constexpr std::uint32_t Binary = 3;
inline constexpr std::uint32_t Dword = 4;
inline constexpr std::uint32_t DwordBigEndian = 5;
inline constexpr std::uint32_t Link = 6;
inline constexpr std::uint32_t MultiSz = 7;
inline constexpr std::uint32_t Qword = 11;
}  // namespace ValueType

// A value exactly as the registry stores it: strings are UTF-16LE bytes with
// their terminating NUL, as Windows and Wine keep them.
struct RegValue {
  std::uint32_t type = ValueType::None;
  std::vector<std::uint8_t> data;
  bool operator==(const RegValue&) const = default;
};

// How a write meets a change another program made to the value since this
// program read it. A user's decision (Decided) is written anyway, and the
// value is reported as overwritten; a value written back as it was shown
// (Kept: its control was not changed) leaves the other program's change.
enum class WriteIntent : std::uint8_t { Decided, Kept };

// What an error's text follows where a write or save failed.
inline constexpr std::string_view kRegistryWriteError = "Registry write error: ";

// Raised for refused writes, read type mismatches and saves that cannot be done.
class ERegistryException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace veltrix::registry
