#pragma once
// Messages about files the user chose, shared by the pages that take them.
#include <string>
#include <string_view>

namespace veltrix::pages {

// A chosen file whose extension does not fit the operation.
inline std::string InvalidFileTypeMessage(std::string_view path) {
  return "File " + std::string(path) + " has an invalid type for this operation.";
}

}  // namespace veltrix::pages
