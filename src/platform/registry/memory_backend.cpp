/*
 * Keeps a registry in memory as one tree of nodes per root. Open and Create check the read-only
 * rules and hand out a MemoryKey, which stores a path rather than a node and goes back through
 * Find and Walk on each call. Walk also applies the 32-bit view, stepping into Wow6432Node keys
 * where Redirects allows it. AddWow32View, ShareBetweenViews, SetReadOnly and RefuseWrites set the
 * rules that the later calls consult.
 */
#include "platform/registry/memory_backend.h"

#include <algorithm>

#include "platform/registry/registry_text.h"

namespace veltrix::registry {

namespace {
struct NameLess {
  bool operator()(const std::string& a, const std::string& b) const { return CompareNames(a, b) < 0; }
};

// True when `path` is `base` or lies below it.
bool IsWithin(std::string_view path, std::string_view base) {
  // Whole components are compared, so Software\AB does not lie within Software\A. A base without
  // components holds every path.
  auto p = SplitKeyPath(path);
  auto b = SplitKeyPath(base);
  if (b.size() > p.size()) return false;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (!SameName(p[i], b[i])) return false;
  }
  return true;
}

constexpr std::string_view kWow6432Node = "Wow6432Node";
}  // namespace

struct MemoryBackend::Node {
  std::map<std::string, std::unique_ptr<Node>, NameLess> children;
  std::vector<std::pair<std::string, RegValue>> values;  // first-write order

  // The pointer goes into the vector, so it holds only until a value is added or removed.
  std::pair<std::string, RegValue>* FindValue(std::string_view name) {
    for (auto& v : values) {
      if (SameName(v.first, name)) return &v;
    }
    return nullptr;
  }
  // Where the 32-bit view goes on to `next` from here: into this key's
  // Wow6432Node when it has one, unless that is where `next` leads anyway.
  Node* IntoWow32(std::string_view next) {
    if (SameName(next, kWow6432Node)) return this;
    auto it = children.find(std::string(kWow6432Node));
    return it == children.end() ? this : it->second.get();
  }
};

// Refers to its backend, which must outlive it. Because lookup goes by path, an open key works
// again once a deleted key is created anew at the same path.
class MemoryKey : public BackendKey {
 public:
  // The node is looked up again on every call, so a key deleted while open
  // simply finds nothing, as a stale handle does on Windows.
  MemoryKey(MemoryBackend& owner, Root root, std::string path, RegView view, bool writable)
      : owner_(owner), root_(root), path_(std::move(path)), view_(view), writable_(writable) {}

  std::vector<std::string> SubKeyNames() override {
    std::vector<std::string> out;
    if (auto* n = Node()) {
      for (auto& c : n->children) out.push_back(c.first);
    }
    return out;
  }
  std::vector<std::string> ValueNames() override {
    std::vector<std::string> out;
    if (auto* n = Node()) {
      for (auto& v : n->values) out.push_back(v.first);
    }
    return out;
  }
  std::optional<RegValue> QueryValue(std::string_view name) override {
    auto* n = Node();
    if (!n) return std::nullopt;
    auto* v = n->FindValue(name);
    if (!v) return std::nullopt;
    return v->second;
  }
  // Nothing is saved later, so nothing is merged: the intent is the session's.
  bool Store(std::string_view name, const RegValue& value, registry::WriteIntent /*intent*/) override {
    auto* n = Node();
    // A refused key can still be opened for writing and have values removed; only storing fails.
    // Read-only rules are checked in Open and Create instead, so one set later does not affect a
    // key already open.
    if (!n || !writable_ || owner_.IsRefused(root_, path_)) return false;
    if (auto* v = n->FindValue(name)) {
      // Overwriting keeps the value's place in the order; removing it and storing it again moves
      // it to the end.
      v->second = value;
    } else {
      n->values.emplace_back(std::string(name), value);
    }
    return true;
  }
  bool Remove(std::string_view name, registry::WriteIntent /*intent*/) override {
    auto* n = Node();
    if (!n || !writable_) return false;
    auto it = std::find_if(n->values.begin(), n->values.end(), [&](auto& v) { return SameName(v.first, name); });
    if (it == n->values.end()) return false;
    n->values.erase(it);
    return true;
  }
  bool HasSubKeys() override {
    auto* n = Node();
    return n && !n->children.empty();
  }

 private:
  MemoryBackend::Node* Node() { return owner_.Find(root_, path_, false, view_); }
  MemoryBackend& owner_;
  Root root_;
  std::string path_;
  RegView view_;
  bool writable_;
};

MemoryBackend::MemoryBackend() {
  // The roots exist from the start, so Walk has a node to begin from and an empty path finds the
  // root itself.
  for (auto& r : roots_) r = std::make_unique<Node>();
}
// Defined here because destroying a unique_ptr to Node needs the complete type.
MemoryBackend::~MemoryBackend() = default;

// Follows `parts` down from the root and returns null at a missing key unless `create` is set.
// With `redirect`, Software\A leads to Software\Wow6432Node\A if that Wow6432Node exists;
// otherwise the walk stays on the native key. Software\Wow6432Node\A reaches the same node, as a
// step that names Wow6432Node is not redirected.
MemoryBackend::Node* MemoryBackend::Walk(Root root, const std::vector<std::string>& parts, bool create,
                                          bool redirect, std::string_view next) {
  Node* n = roots_[static_cast<int>(root)].get();
  for (auto& part : parts) {
    if (redirect) n = n->IntoWow32(part);
    auto it = n->children.find(part);
    if (it == n->children.end()) {
      if (!create) return nullptr;
      it = n->children.emplace(part, std::make_unique<Node>()).first;
    }
    n = it->second.get();
  }
  // The last key may branch too: the 32-bit view of Software itself is Software\Wow6432Node.
  // `next` is the child the caller will look for there, or empty.
  return redirect ? n->IntoWow32(next) : n;
}

MemoryBackend::Node* MemoryBackend::Find(Root root, std::string_view path, bool create, RegView view) {
  return Walk(root, SplitKeyPath(path), create, Redirects(root, path, view), {});
}

// A root itself and the keys the views share are found as the native ones.
bool MemoryBackend::Redirects(Root root, std::string_view path, RegView view) const {
  // Until AddWow32View has run, both views find the same nodes.
  return view == RegView::Wow32 && wow32_ && !SplitKeyPath(path).empty() &&
         std::none_of(shared_.begin(), shared_.end(),
                      [&](auto& r) { return r.first == root && IsWithin(path, r.second); });
}

bool MemoryBackend::IsReadOnly(Root root, std::string_view path) const {
  return std::any_of(read_only_.begin(), read_only_.end(),
                     [&](auto& r) { return r.first == root && IsWithin(path, r.second); });
}
bool MemoryBackend::IsRefused(Root root, std::string_view path) const {
  return std::any_of(refused_.begin(), refused_.end(),
                     [&](auto& r) { return r.first == root && IsWithin(path, r.second); });
}

std::unique_ptr<BackendKey> MemoryBackend::Open(Root root, std::string_view path, Access access, RegView view) {
  if (!Find(root, path, false, view)) return nullptr;
  if (access == Access::Full && IsReadOnly(root, path)) return nullptr;
  return std::make_unique<MemoryKey>(*this, root, std::string(path), view, access == Access::Full);
}

std::unique_ptr<BackendKey> MemoryBackend::Create(Root root, std::string_view path, RegView view) {
  if (IsReadOnly(root, path)) return nullptr;
  // Makes missing parents as well; an existing key is kept with its contents.
  Find(root, path, true, view);
  return std::make_unique<MemoryKey>(*this, root, std::string(path), view, true);
}

bool MemoryBackend::DeleteLeafKey(Root root, std::string_view path, RegView view) {
  auto parts = SplitKeyPath(path);
  if (parts.empty() || IsReadOnly(root, path)) return false;
  std::string leaf = parts.back();
  parts.pop_back();
  // Redirection is decided on the full path, not the parent's. For a key A directly below a root
  // the parent path is empty and would count as native, although the 32-bit A lies in the root's
  // Wow6432Node.
  Node* parent = Walk(root, parts, false, Redirects(root, path, view), leaf);
  if (!parent) return false;
  auto it = parent->children.find(leaf);
  // Only a key without subkeys goes; its values go with it.
  if (it == parent->children.end() || !it->second->children.empty()) return false;
  parent->children.erase(it);
  return true;
}

void MemoryBackend::SetReadOnly(Root root, std::string_view path) { read_only_.emplace_back(root, std::string(path)); }
void MemoryBackend::RefuseWrites(Root root, std::string_view path) { refused_.emplace_back(root, std::string(path)); }

void MemoryBackend::AddWow32View() {
  // The flag alone redirects nothing, since IntoWow32 branches only where a Wow6432Node key
  // exists; hence the two keys made here.
  wow32_ = true;
  Find(Root::LocalMachine, "Software\\Wow6432Node", true, RegView::Native);
  Find(Root::ClassesRoot, kWow6432Node, true, RegView::Native);
}

void MemoryBackend::ShareBetweenViews(Root root, std::string_view path) {
  shared_.emplace_back(root, std::string(path));
}

bool MemoryBackend::SharedByViews(Root root, std::string_view path) {
  // Compares the nodes reached, not the list of shared paths, so a key with no Wow6432Node on its
  // way counts as shared too. A key missing from the native view does not.
  Node* native = Find(root, path, false, RegView::Native);
  return native && native == Find(root, path, false, RegView::Wow32);
}

}  // namespace veltrix::registry
