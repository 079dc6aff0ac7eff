#include "app/final_save.h"

#include <exception>
#include <vector>

namespace veltrix::app {

std::string SaveAtEnd(registry::RegistryBackend& backend) {
  std::string failure;
  try {
    backend.Flush();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  std::string text;
  for (const std::string& line : backend.UnsavedFiles()) {
    // A file left as it is fails its flush with the same fault: said once.
    if (!failure.empty() && line.starts_with(failure)) failure.clear();
    text += (text.empty() ? "" : "; ") + line;
  }
  if (!failure.empty()) text = "The registry could not be saved: " + failure + (text.empty() ? "" : "; " + text);
  return text;
}

}  // namespace veltrix::app
