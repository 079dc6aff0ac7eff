/*
 * Wires a whole form model to in-memory parts so that a test can work it like a user. A test seeds
 * values straight into the backend, clicks controls found by name, and then reads back the
 * registry and the messages collected by the dialogs. Services a test needs beyond the registry
 * are plugged into the platform first.
 */
#pragma once
// A form model over a memory registry with scripted dialogs, and helpers to
// seed and read back the registry.
#include <optional>
#include <string>

#include "app/form_model.h"
#include "platform/platform.h"
#include "platform/registry/memory_backend.h"
#include "platform/registry/registry_session.h"
#include "platform/registry/registry_text.h"
#include "ui/control.h"
#include "ui/queued_dialogs.h"

namespace veltrix::testing {

struct FormHarness {
  // The members build on one another in this order: the session uses the backend, and the form
  // uses the session, dialogs and platform.
  registry::MemoryBackend backend;
  registry::RegistrySession reg{backend};
  ui::QueuedDialogs dialogs;
  // The null entries are services such as files and shell, which a test sets before it uses a page
  // that needs them.
  platform::Platform platform{&backend, nullptr, nullptr, nullptr, nullptr, "C:\\Program Files\\Veltrix"};
  app::FormModel form{reg, dialogs, platform};

  ui::Control& C(std::string_view name) {
    auto* c = form.Controls().Find(name);
    // Naming the control makes a misspelt name in a test easy to find.
    if (!c) throw std::logic_error("no control " + std::string(name));
    return *c;
  }

  // Direct registry access that leaves the session's root as it found it.
  void Set(registry::Root root, std::string_view key, std::string_view name, const registry::RegValue& v) {
    auto k = backend.Create(root, key);
    k->SetValue(name, v);
  }
  // Stores the lowest byte first: 400 is 0x190 and becomes {0x90, 0x01, 0, 0}.
  void SetDword(registry::Root root, std::string_view key, std::string_view name, std::uint32_t n) {
    Set(root, key, name,
        registry::RegValue{registry::ValueType::Dword,
                           {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                            static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)}});
  }
  void SetSz(registry::Root root, std::string_view key, std::string_view name, std::string_view text) {
    Set(root, key, name, registry::RegValue{registry::ValueType::Sz, registry::EncodeRegString(text)});
  }
  std::optional<registry::RegValue> Get(registry::Root root, std::string_view key, std::string_view name) {
    auto k = backend.Open(root, key, registry::Access::Read);
    if (!k) return std::nullopt;
    return k->QueryValue(name);
  }
  std::optional<std::uint32_t> GetDword(registry::Root root, std::string_view key, std::string_view name) {
    auto v = Get(root, key, name);
    // A value of another type or length reads as none, so its bytes cannot pass for a number.
    if (!v || v->type != registry::ValueType::Dword || v->data.size() != 4) return std::nullopt;
    // The top byte is widened to unsigned before the shift, since 0x80 or more shifted by 24 does
    // not fit a signed int.
    return v->data[0] | (v->data[1] << 8) | (v->data[2] << 16) | (static_cast<std::uint32_t>(v->data[3]) << 24);
  }
  std::optional<std::string> GetSz(registry::Root root, std::string_view key, std::string_view name) {
    auto v = Get(root, key, name);
    // Only plain Sz counts as text here; an ExpandSz value reads as none.
    if (!v || v->type != registry::ValueType::Sz) return std::nullopt;
    return registry::DecodeRegString(v->data);
  }
  bool KeyExists(registry::Root root, std::string_view key) {
    return backend.Open(root, key, registry::Access::Read) != nullptr;
  }
  std::string LastMessage() const { return dialogs.messages.empty() ? "" : dialogs.messages.back().text; }
};

}  // namespace veltrix::testing
