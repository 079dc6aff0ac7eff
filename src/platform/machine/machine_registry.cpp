/*
 * Serves the registry roots from three hive files in one prefix folder. Opening loads or makes the
 * hives, takes the user's SID from the user hive and then adds the hardware keys. A request goes
 * through Map, which picks the hive and splits the path, then Walk, which finds the key and
 * follows links, and ends in a MachineKey working on the hive in memory. Saving is left to Flush.
 * Keys that are not volatile are not changed while Wine runs on the prefix, and some calls report
 * this by throwing, others by returning false.
 */
#include "platform/machine/machine_registry.h"

#include <system_error>

#include "platform/machine/hardware_facts.h"
#include "platform/machine/hive_disk.h"
#include "platform/machine/wine_server.h"
#include "platform/registry/registry_text.h"

namespace veltrix::machine {

namespace {

using registry::Access;
using registry::BackendKey;
using registry::ERegistryException;
using registry::RegValue;
using registry::Root;
using registry::SameName;

// Used for a user.reg made anew, and when the loaded one names no user.
constexpr const char* kDefaultUserSid = "S-1-5-21-0-0-0-1000";
// The 17th link met in one lookup makes it fail, which ends links that point at each other.
constexpr int kMaxLinkHops = 16;

struct HiveFileInfo {
  const char* file;
  const char* relative_to;  // for a hive made anew; the user's SID is appended to "REGISTRY\User"
};
// The index is the hive's id: Open pairs entry i with hives_[i] and appends the SID at kUser, so
// the order here must match the ids.
constexpr HiveFileInfo kHiveFiles[] = {
    {"system.reg", "REGISTRY\\Machine"},
    {"user.reg", "REGISTRY\\User\\"},
    {"userdef.reg", "REGISTRY\\User\\.Default"},
};

}  // namespace

// A handle on one key, holding plain pointers into the registry and its hive, so the registry must
// outlive it. Once the key is marked deleted, the handle lists nothing and refuses changes; these
// checks need the key object to stay readable after its removal.
class MachineKey : public BackendKey {
 public:
  MachineKey(MachineRegistry& owner, MachineRegistry::Hive* hive, HiveKey* key, bool writable)
      : owner_(owner), hive_(hive), key_(key), writable_(writable) {}

  std::vector<std::string> SubKeyNames() override {
    std::vector<std::string> out;
    // These are the two names Map accepts below HKEY_USERS.
    if (!hive_) return {".Default", owner_.user_sid_};
    if (key_->deleted) return out;
    out.reserve(key_->children.size());
    for (const auto& c : key_->children) out.push_back(c->name);
    return out;
  }
  std::vector<std::string> ValueNames() override {
    std::vector<std::string> out;
    if (!hive_ || key_->deleted) return out;
    // The values are read straight from the key here, so they must be decoded first.
    hive_->file->Decode(*key_);
    for (const auto& v : key_->values) out.push_back(v.name);
    return out;
  }
  std::optional<RegValue> QueryValue(std::string_view name) override {
    if (!hive_ || key_->deleted) return std::nullopt;
    const HiveValue* v = hive_->file->FindValue(*key_, name);
    if (!v) return std::nullopt;
    return v->value;
  }
  bool SetValue(std::string_view name, const RegValue& value) override {
    if (!hive_ || !writable_ || key_->deleted) return false;
    // The same type and data again changes nothing: the key keeps its time
    // and the hive stays clean, so a run that changes nothing writes nothing.
    if (const HiveValue* old = hive_->file->FindValue(*key_, name); old && old->value == value) return true;
    // This comes after the comparison, so setting an equal value succeeds even while Wine runs.
    // Volatile keys skip the check.
    if (!key_->is_volatile) owner_.RefuseWhileWineRuns();
    hive_->file->SetValue(*key_, name, value);
    return true;
  }
  bool DeleteValue(std::string_view name) override {
    if (!hive_ || !writable_ || key_->deleted) return false;
    // A running Wine gives false here, where SetValue throws.
    if (!key_->is_volatile && owner_.WineRuns()) return false;
    return hive_->file->DeleteValue(*key_, name);
  }
  bool HasSubKeys() override {
    if (!hive_) return true;
    return !key_->deleted && !key_->children.empty();
  }

 private:
  MachineRegistry& owner_;
  MachineRegistry::Hive* hive_;  // nullptr: HKEY_USERS itself
  HiveKey* key_;
  bool writable_;
};

MachineRegistry::MachineRegistry(std::filesystem::path prefix) : prefix_(std::move(prefix)) {}
MachineRegistry::~MachineRegistry() = default;

std::unique_ptr<MachineRegistry> MachineRegistry::Open(const std::filesystem::path& prefix) {
  std::error_code ec;
  if (!std::filesystem::is_directory(prefix, ec)) {
    throw ERegistryException("The machine folder " + prefix.string() + " does not exist");
  }
  std::unique_ptr<MachineRegistry> reg(new MachineRegistry(prefix));
  for (int i = 0; i < kHiveCount; ++i) {
    const std::filesystem::path path = prefix / kHiveFiles[i].file;
    Hive& hive = reg->hives_[i];
    if (std::filesystem::exists(path, ec)) {
      hive.file = HiveFile::Load(path);
    } else {
      std::string base = kHiveFiles[i].relative_to;
      if (i == kUser) base += kDefaultUserSid;
      hive.file = HiveFile::CreateNew(path, base);
    }
    // Found out once, at opening; Open, Create and DeleteLeafKey go by this flag later.
    hive.writable = CanReplace(path);
  }
  // user.reg names the user: "REGISTRY\User\S-1-5-21-…".
  const auto base = registry::SplitKeyPath(reg->hives_[kUser].file->RelativeTo());
  // The parts are "REGISTRY", "User" and the SID, so the SID is at index 2.
  reg->user_sid_ = base.size() >= 3 ? base[2] : kDefaultUserSid;
  reg->FillHardwareKeys();
  return reg;
}

// Adds the hardware description as volatile keys to the system hive, which must be loaded by then.
// The values go straight to the hive file and not through MachineKey, so a running Wine does not
// stop this.
void MachineRegistry::FillHardwareKeys() {
  HiveFile& file = *hives_[kSystem].file;
  HiveKey* node = &file.Root();
  for (const char* part : {"Hardware", "Description", "System"}) {
    HiveKey* child = file.FindChild(*node, part);
    if (child && !child->is_volatile && std::string_view(part) == "System") return;  // the file has its own
    node = child ? child : &file.AddChild(*node, part, true);
  }
  const HardwareFacts facts = ReadHardwareFacts();
  auto text = [&](HiveKey& key, const char* name, const std::string& value) {
    file.SetValue(key, name, RegValue{registry::ValueType::Sz, registry::EncodeRegString(value)});
  };
  text(*node, "Identifier", facts.identifier);
  text(*node, "SystemBiosDate", facts.system_bios_date);
  text(*node, "VideoBiosDate", facts.video_bios_date);
  HiveKey& processors = file.AddChild(*node, "CentralProcessor", true);
  HiveKey& cpu = file.AddChild(processors, "0", true);
  if (facts.cpu_mhz) {
    const std::uint32_t mhz = *facts.cpu_mhz;
    // A DWORD is stored with its low byte first: 3000 MHz is 0x0BB8 and becomes B8 0B 00 00.
    // Without a known speed the value is left out.
    file.SetValue(cpu, "~MHz",
                  RegValue{registry::ValueType::Dword,
                           {static_cast<std::uint8_t>(mhz), static_cast<std::uint8_t>(mhz >> 8),
                            static_cast<std::uint8_t>(mhz >> 16), static_cast<std::uint8_t>(mhz >> 24)}});
  }
  text(cpu, "Identifier", facts.cpu_identifier);
  text(cpu, "VendorIdentifier", facts.cpu_vendor);
  if (!facts.cpu_name.empty()) text(cpu, "ProcessorNameString", facts.cpu_name);
}

// Turns a root and path into a hive and the parts below that hive's root; nullopt means that no
// hive holds the path. For example, ".txt" under ClassesRoot becomes Software, Classes, .txt in
// the system hive. Under Users the first part only picks the hive and is then dropped.
std::optional<MachineRegistry::Mapped> MachineRegistry::Map(Root root, std::string_view path) const {
  Mapped m;
  m.parts = registry::SplitKeyPath(path);
  switch (root) {
    case Root::LocalMachine:
      m.hive = kSystem;
      return m;
    case Root::CurrentUser:
      m.hive = kUser;
      return m;
    case Root::ClassesRoot:
      m.hive = kSystem;
      m.parts.insert(m.parts.begin(), {"Software", "Classes"});
      return m;
    case Root::Users:
      if (m.parts.empty()) {
        m.users_root = true;
        return m;
      }
      if (SameName(m.parts.front(), ".Default")) {
        m.hive = kUserDefault;
      } else if (SameName(m.parts.front(), user_sid_)) {
        m.hive = kUser;
      } else {
        return std::nullopt;
      }
      m.parts.erase(m.parts.begin());
      return m;
  }
  return std::nullopt;
}

// Link targets are absolute: "Registry\Machine\Software\X" gives the system hive with the parts
// Software and X. Below User the third part picks the hive, so a target of just "Registry\User"
// gives nullopt, as does another user's SID.
std::optional<MachineRegistry::Mapped> MachineRegistry::MapLinkTarget(const std::string& target) const {
  auto parts = registry::SplitKeyPath(target);
  if (parts.size() < 2 || !SameName(parts[0], "Registry")) return std::nullopt;
  if (SameName(parts[1], "Machine")) {
    return Mapped{kSystem, std::vector<std::string>(parts.begin() + 2, parts.end()), false};
  }
  if (SameName(parts[1], "User") && parts.size() >= 3) {
    std::vector<std::string> rest(parts.begin() + 3, parts.end());
    if (SameName(parts[2], ".Default")) return Mapped{kUserDefault, std::move(rest), false};
    if (SameName(parts[2], user_sid_)) return Mapped{kUser, std::move(rest), false};
  }
  return std::nullopt;
}

// Goes down from the hive's root one part at a time. At a link the walk moves to the target and
// goes on there with the remaining parts, so the hive returned may differ from `id`. The result
// has no key when a part is missing and `create` is false, or when a link cannot be followed. No
// parts at all give the root.
MachineRegistry::Place MachineRegistry::Walk(HiveId id, const std::vector<std::string>& parts, bool create,
                                             bool follow_last, bool* through_link, int& hops) {
  Hive* hive = &hives_[id];
  HiveKey* node = &hive->file->Root();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    HiveKey* child = hive->file->FindChild(*node, parts[i]);
    if (!child) {
      if (!create) return {};
      child = &hive->file->AddChild(*node, parts[i]);
    }
    node = child;
    const bool last = i + 1 == parts.size();
    if (!node->link || (last && !follow_last)) continue;
    auto target = hive->file->LinkTarget(*node);
    if (!target) continue;  // a link without a target stays a plain key
    auto mapped = MapLinkTarget(*target);
    if (!mapped || ++hops > kMaxLinkHops) return {};
    // The target is looked up without creating, so a link to a missing key fails instead of making
    // that key. `hops` is shared with the inner walk, so nested links count towards one limit.
    Place p = Walk(mapped->hive, mapped->parts, false, true, nullptr, hops);
    if (!p.key) return {};
    hive = p.hive;
    node = p.key;
    if (through_link) *through_link = true;
  }
  return {hive, node};
}

bool MachineRegistry::WineRuns() const { return WineServerRunning(prefix_); }

void MachineRegistry::RefuseWhileWineRuns() const {
  if (!WineRuns()) return;
  throw ERegistryException("Wine is running on this prefix (" + prefix_.string() +
                           "), so Veltrix writes nothing to it. Close its programs or run 'wineserver -k' first.");
}

// Returns nullptr for a missing key, and for full access to a hive that cannot be replaced. Wine
// is not asked about here; the key's own writes do that.
std::unique_ptr<BackendKey> MachineRegistry::Open(Root root, std::string_view path, Access access) {
  auto m = Map(root, path);
  if (!m) return nullptr;
  if (m->users_root) return std::make_unique<MachineKey>(*this, nullptr, nullptr, false);
  int hops = 0;
  Place p = Walk(m->hive, m->parts, false, true, nullptr, hops);
  if (!p.key) return nullptr;
  if (access == Access::Full && !p.hive->writable) return nullptr;
  return std::make_unique<MachineKey>(*this, p.hive, p.key, access == Access::Full);
}

std::unique_ptr<BackendKey> MachineRegistry::Create(Root root, std::string_view path) {
  auto m = Map(root, path);
  if (!m || m->users_root) return nullptr;
  if (!hives_[m->hive].writable) return nullptr;
  int hops = 0;
  // Look first: nothing may change in memory while Wine owns the registry.
  Place p = Walk(m->hive, m->parts, false, true, nullptr, hops);
  // A link may have led to another hive than the one checked above, so the hive reached is checked
  // too.
  if (p.key && !p.hive->writable) return nullptr;
  // Opening a key that exists changes nothing (its writes are refused one
  // by one), so pages can still be read while Wine runs.
  if (!p.key) {
    RefuseWhileWineRuns();
    // The second walk passes the same links again, so its count starts anew.
    hops = 0;
    p = Walk(m->hive, m->parts, true, true, nullptr, hops);
    if (!p.key || !p.hive->writable) return nullptr;
  }
  return std::make_unique<MachineKey>(*this, p.hive, p.key, true);
}

bool MachineRegistry::DeleteLeafKey(Root root, std::string_view path) {
  auto m = Map(root, path);
  if (!m || m->users_root || m->parts.empty()) return false;
  // Only the parent is walked; the last part is looked up with FindChild, which yields a link key
  // itself and not its target.
  std::vector<std::string> parent_parts(m->parts.begin(), m->parts.end() - 1);
  bool through_link = false;
  int hops = 0;
  Place parent = Walk(m->hive, parent_parts, false, true, &through_link, hops);
  // Deleting through a link would delete the keys it points to: a link key
  // is removed itself, never what lies behind it.
  if (!parent.key || through_link) return false;
  if (!parent.hive->writable) return false;
  HiveKey* key = parent.hive->file->FindChild(*parent.key, m->parts.back());
  // Only a key without subkeys may go.
  if (!key || !key->children.empty()) return false;
  if (!key->is_volatile && WineRuns()) return false;
  return parent.hive->file->RemoveKey(*key);
}

// Marking each hive as changed gets Flush past its early return even when nothing was modified.
void MachineRegistry::FlushAll() {
  for (auto& h : hives_) h.file->MarkChanged();
  Flush();
}

void MachineRegistry::Flush() {
  bool any = false;
  for (const auto& h : hives_) any = any || h.file->Dirty();
  // With nothing to write this returns before Wine is checked, so a run that only reads does not
  // fail while Wine is running.
  if (!any) return;
  RefuseWhileWineRuns();
  std::optional<std::string> first_error;
  for (auto& h : hives_) {
    try {
      h.file->Save();
    } catch (const ERegistryException& e) {
      // One hive that fails does not keep the others from being saved; the first message is thrown
      // at the end.
      if (!first_error) first_error = e.what();
    }
  }
  if (first_error) throw ERegistryException(*first_error);
}

}  // namespace veltrix::machine
