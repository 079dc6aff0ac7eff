#pragma once
// The last save of a run, when the window closes or a script ends: the
// registry's pending changes are made durable, and what could not be saved
// comes back as one text for the user to read once.
#include <string>

#include "platform/registry/registry_backend.h"

namespace veltrix::app {

// Empty when everything was saved.
std::string SaveAtEnd(registry::RegistryBackend& backend);

}  // namespace veltrix::app
