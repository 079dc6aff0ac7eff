#include "machine/machine_registry.h"

#include <system_error>
#include <utility>

#include "machine/hive/hive_disk.h"
#include "machine/hive/hive_lock.h"
#include "machine/host/hardware_facts.h"
#include "machine/wine/reg_patch.h"
#include "machine/wine/wine_import.h"
#include "machine/wine/wine_server.h"
#include "platform/registry/registry_text.h"

namespace veltrix::machine {

namespace {

using registry::Access;
using registry::BackendKey;
using registry::ERegistryException;
using registry::RegValue;
using registry::RegView;
using registry::Root;
using registry::SameName;

constexpr const char* kDefaultUserSid = "S-1-5-21-0-0-0-1000";
constexpr int kMaxLinkHops = 16;
constexpr std::string_view kWow6432Node = "Wow6432Node";
// HKEY_CLASSES_ROOT is HKLM\Software\Classes: its own paths start below these two parts.
constexpr std::size_t kClassesRootDepth = 2;

struct HiveFileInfo {
  const char* file;
  const char* relative_to;  // for a hive made anew; the user's SID is appended to "REGISTRY\User"
  const char* root;         // the hive's place in a registry patch
};
constexpr HiveFileInfo kHiveFiles[] = {
    {"system.reg", "REGISTRY\\Machine", "HKEY_LOCAL_MACHINE"},
    {"user.reg", "REGISTRY\\User\\", "HKEY_CURRENT_USER"},
    {"userdef.reg", "REGISTRY\\User\\.Default", "HKEY_USERS\\.Default"},
};

constexpr const char* kWineTakesChanges =
    "Wine is running on this prefix. Veltrix hands its changes to Wine, and Wine saves its own changes to the "
    "registry files a little later, so a page may not show them yet.";

}  // namespace

class MachineKey : public BackendKey {
 public:
  MachineKey(MachineRegistry& owner, MachineRegistry::Hive* hive, HiveKey* key, bool writable)
      : owner_(owner), hive_(hive), key_(key), writable_(writable) {
    if (hive_) {
      path_ = KeyPathOf(*key_);
      generation_ = hive_->generation;
    }
  }

  std::vector<std::string> SubKeyNames() override {
    std::vector<std::string> out;
    if (!hive_) return {".Default", owner_.user_sid_};
    HiveKey* key = Node();
    if (!key) return out;
    const HiveKeyList& subkeys = hive_->file->Subkeys(*key);
    out.reserve(subkeys.size());
    for (const auto& c : subkeys) out.emplace_back(c->name);
    return out;
  }
  std::vector<std::string> ValueNames() override {
    std::vector<std::string> out;
    HiveKey* key = Node();
    if (!key) return out;
    hive_->file->Decode(*key);
    for (const auto& v : key->values) out.push_back(v.name);
    return out;
  }
  std::optional<RegValue> QueryValue(std::string_view name) override {
    HiveKey* key = Node();
    if (!key) return std::nullopt;
    const HiveValue* v = hive_->file->FindValue(*key, name);
    if (!v) return std::nullopt;
    return v->value;
  }
  bool Store(std::string_view name, const RegValue& value, registry::WriteIntent intent) override {
    HiveKey* key = Node();
    if (!key || !writable_) return false;
    // The same type and data again changes nothing: the key keeps its time
    // and the hive stays clean, so a run that changes nothing writes nothing.
    const HiveValue* old = Find(*key, name);
    if (old && old->value == value) return true;
    if (!key->is_volatile) owner_.RefuseWhenWineBlocks();
    std::optional<RegValue> before;
    if (old) before = old->value;
    hive_->file->SetValue(*key, name, value);
    if (!key->is_volatile) hive_->journal.Record({HiveOp::kSetValue, path_, std::string(name), value, intent, before});
    return true;
  }
  bool Remove(std::string_view name, registry::WriteIntent intent) override {
    HiveKey* key = Node();
    if (!key || !writable_) return false;
    if (!key->is_volatile && owner_.WineBlocks()) return false;
    std::optional<RegValue> before;
    if (const HiveValue* old = Find(*key, name)) before = old->value;
    if (!hive_->file->DeleteValue(*key, name)) return false;
    if (!key->is_volatile) hive_->journal.Record({HiveOp::kDeleteValue, path_, std::string(name), {}, intent, before});
    return true;
  }
  bool HasSubKeys() override {
    if (!hive_) return true;
    HiveKey* key = Node();
    return key && !hive_->file->Subkeys(*key).empty();
  }

 private:
  // The value before a write; a key whose lines cannot be read loses the
  // write, which the run reports at its end.
  const HiveValue* Find(HiveKey& key, std::string_view name) {
    try {
      return hive_->file->FindValue(key, name);
    } catch (const HiveFormatError&) {
      MachineRegistry::LoseChanges(*hive_);
      throw;
    }
  }
  // The key now: after the hive was read anew it is found again by its path;
  // nullptr once it is gone.
  HiveKey* Node() {
    if (!hive_) return nullptr;
    if (generation_ != hive_->generation) {
      key_ = FindKeyPath(*hive_->file, path_);
      generation_ = hive_->generation;
    }
    return key_ && !key_->deleted ? key_ : nullptr;
  }

  MachineRegistry& owner_;
  MachineRegistry::Hive* hive_;  // nullptr: HKEY_USERS itself
  HiveKey* key_;
  bool writable_;
  std::vector<std::string> path_;  // from the hive's root
  unsigned generation_ = 0;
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
    hive.writable = CanReplace(path);
  }
  // user.reg names the user: "REGISTRY\User\S-1-5-21-…".
  const auto base = registry::SplitKeyPath(reg->hives_[kUser].file->RelativeTo());
  reg->user_sid_ = base.size() >= 3 ? base[2] : kDefaultUserSid;
  reg->FillHardwareKeys();
  return reg;
}

void MachineRegistry::FillHardwareKeys() {
  HiveFile& file = *hives_[kSystem].file;
  HiveKey* node = &file.Root();
  hardware_system_ = nullptr;
  for (const char* part : {"Hardware", "Description", "System"}) {
    HiveKey* child = file.FindChild(*node, part);
    if (child && !child->is_volatile && std::string_view(part) == "System") return;  // the file has its own
    node = child ? child : &file.AddChild(*node, part, true);
  }
  hardware_system_ = node;  // its values are read from the host when first looked at
}

void MachineRegistry::FillHardwareFacts() {
  HiveFile& file = *hives_[kSystem].file;
  HiveKey& system = *std::exchange(hardware_system_, nullptr);
  const HardwareFacts facts = ReadHardwareFacts();
  auto text = [&](HiveKey& key, const char* name, const std::string& value) {
    file.SetValue(key, name, RegValue{registry::ValueType::Sz, registry::EncodeRegString(value)});
  };
  text(system, "Identifier", facts.identifier);
  text(system, "SystemBiosDate", facts.system_bios_date);
  text(system, "VideoBiosDate", facts.video_bios_date);
  HiveKey& processors = file.AddChild(system, "CentralProcessor", true);
  HiveKey& cpu = file.AddChild(processors, "0", true);
  if (facts.cpu_mhz) {
    const std::uint32_t mhz = *facts.cpu_mhz;
    file.SetValue(cpu, "~MHz",
                  RegValue{registry::ValueType::Dword,
                           {static_cast<std::uint8_t>(mhz), static_cast<std::uint8_t>(mhz >> 8),
                            static_cast<std::uint8_t>(mhz >> 16), static_cast<std::uint8_t>(mhz >> 24)}});
  }
  text(cpu, "Identifier", facts.cpu_identifier);
  text(cpu, "VendorIdentifier", facts.cpu_vendor);
  if (!facts.cpu_name.empty()) text(cpu, "ProcessorNameString", facts.cpu_name);
}

std::optional<MachineRegistry::Mapped> MachineRegistry::Map(Root root, std::string_view path, RegView view) const {
  Mapped m;
  m.parts = registry::SplitKeyPath(path);
  // A root itself is the same in both views.
  if (view == RegView::Wow32 && !m.parts.empty() && HasWow32View())
    m.wow32_from = root == Root::ClassesRoot ? kClassesRootDepth : 0;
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

MachineRegistry::Place MachineRegistry::Walk(HiveId id, const std::vector<std::string>& parts, bool create,
                                             bool follow_last, bool* through_link, int& hops, std::size_t wow32_from) {
  // The hardware keys every path below HKLM\Hardware may lead to.
  if (hardware_system_ && id == kSystem && !parts.empty() && SameName(parts[0], "Hardware")) FillHardwareFacts();
  Hive* hive = &hives_[id];
  HiveKey* node = &hive->file->Root();
  // The 32-bit view goes on from a key's Wow6432Node, unless that is where the path leads anyway.
  auto into_wow32 = [&](std::string_view next) {
    if (SameName(next, kWow6432Node)) return;
    if (HiveKey* wow32 = hive->file->FindChild(*node, kWow6432Node)) node = wow32;
  };
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i >= wow32_from) into_wow32(parts[i]);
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
    Place p = Walk(mapped->hive, mapped->parts, false, true, nullptr, hops);
    if (!p.key) return {};
    hive = p.hive;
    node = p.key;
    if (through_link) *through_link = true;
  }
  if (parts.size() >= wow32_from) into_wow32({});
  return {hive, node};
}

bool MachineRegistry::WineRuns() const { return WineServerRunning(prefix_); }

bool MachineRegistry::WineBlocks() const { return WineRuns() && !FindRunningWine(prefix_); }

void MachineRegistry::RefuseWhenWineBlocks() const {
  if (!WineBlocks()) return;
  throw ERegistryException("Wine is running on this prefix (" + prefix_.string() +
                           "), so Veltrix writes nothing to it. Close its programs or run 'wineserver -k' first.");
}

std::unique_ptr<BackendKey> MachineRegistry::Open(Root root, std::string_view path, Access access, RegView view) {
  auto m = Map(root, path, view);
  if (!m) return nullptr;
  if (m->users_root) return std::make_unique<MachineKey>(*this, nullptr, nullptr, false);
  int hops = 0;
  Place p = Walk(m->hive, m->parts, false, true, nullptr, hops, m->wow32_from);
  if (!p.key) return nullptr;
  if (access == Access::Full && !p.hive->writable) return nullptr;
  return std::make_unique<MachineKey>(*this, p.hive, p.key, access == Access::Full);
}

std::unique_ptr<BackendKey> MachineRegistry::Create(Root root, std::string_view path, RegView view) {
  auto m = Map(root, path, view);
  if (!m || m->users_root) return nullptr;
  if (!hives_[m->hive].writable) return nullptr;
  int hops = 0;
  // Look first: nothing may change in memory while Wine owns the registry.
  Place p = Walk(m->hive, m->parts, false, true, nullptr, hops, m->wow32_from);
  if (p.key && !p.hive->writable) return nullptr;
  // Opening a key that exists changes nothing (its writes are refused one
  // by one), so pages can still be read while Wine runs.
  if (!p.key) {
    RefuseWhenWineBlocks();
    hops = 0;
    p = Walk(m->hive, m->parts, true, true, nullptr, hops, m->wow32_from);
    if (!p.key || !p.hive->writable) return nullptr;
    if (!p.key->is_volatile) p.hive->journal.Record({HiveOp::kCreateKey, KeyPathOf(*p.key), {}, {}});
  }
  return std::make_unique<MachineKey>(*this, p.hive, p.key, true);
}

bool MachineRegistry::DeleteLeafKey(Root root, std::string_view path, RegView view) {
  auto m = Map(root, path, view);
  if (!m || m->users_root || m->parts.empty()) return false;
  std::vector<std::string> parent_parts(m->parts.begin(), m->parts.end() - 1);
  bool through_link = false;
  int hops = 0;
  Place parent = Walk(m->hive, parent_parts, false, true, &through_link, hops, m->wow32_from);
  // Deleting through a link would delete the keys it points to: a link key
  // is removed itself, never what lies behind it.
  if (!parent.key || through_link) return false;
  if (!parent.hive->writable) return false;
  HiveKey* key = parent.hive->file->FindChild(*parent.key, m->parts.back());
  if (!key || !parent.hive->file->Subkeys(*key).empty()) return false;
  if (!key->is_volatile && WineBlocks()) return false;
  // Wine's import deletes a link key's target with it: not while Wine runs.
  if (key->link && WineRuns()) return false;
  std::vector<std::string> key_path = KeyPathOf(*key);
  const bool is_volatile = key->is_volatile;
  if (!parent.hive->file->RemoveKey(*key)) return false;
  if (!is_volatile) parent.hive->journal.Record({HiveOp::kDeleteKey, std::move(key_path), {}, {}});
  return true;
}

bool MachineRegistry::HasWow32View() const {
  HiveFile& file = *hives_[kSystem].file;
  if (file.Header().find("#arch=win32") != std::string::npos) return false;
  HiveKey* software = file.FindChild(file.Root(), "Software");
  return software && file.FindChild(*software, kWow6432Node);
}

bool MachineRegistry::SharedByViews(Root root, std::string_view path) {
  auto native = Map(root, path);
  auto wow32 = Map(root, path, RegView::Wow32);
  if (!native || !wow32) return false;
  if (native->users_root) return true;
  int hops = 0;
  const Place a = Walk(native->hive, native->parts, false, true, nullptr, hops);
  hops = 0;
  const Place b = Walk(wow32->hive, wow32->parts, false, true, nullptr, hops, wow32->wow32_from);
  return a.key && a.key == b.key;
}

void MachineRegistry::FlushAll() {
  for (auto& h : hives_) h.file->MarkChanged();
  Flush();
}

void MachineRegistry::Flush() {
  if (defer_flushes_) return;  // writes are refused one by one while Wine blocks them
  bool any = false;
  for (const auto& h : hives_) any = any || h.file->Dirty();
  if (!any) return;
  if (WineRuns()) {
    HandToWine();
    return;
  }
  HiveLock lock(prefix_);
  std::optional<std::string> first_error;
  for (auto& h : hives_) {
    try {
      SaveHive(h);
    } catch (const ERegistryException& e) {
      if (!first_error) first_error = e.what();
    }
  }
  if (first_error) throw ERegistryException(*first_error);
}

void MachineRegistry::HandToWine() {
  const auto wine = FindRunningWine(prefix_);
  if (!wine) RefuseWhenWineBlocks();
  if (!wine) return;
  std::vector<PatchPart> parts;
  for (int i = 0; i < kHiveCount; ++i) {
    if (!hives_[i].journal.Empty()) parts.push_back({kHiveFiles[i].root, &hives_[i].journal.Ops()});
  }
  if (!parts.empty()) {
    try {
      ImportIntoRunningWine(prefix_, *wine, BuildRegPatch(parts));
    } catch (const ERegistryException&) {
      DropUnsavedChanges();
      throw;
    }
  }
  for (auto& h : hives_) {
    h.journal.Clear();
    h.file->MarkTaken();
  }
  NoteWineRuns(true);
}

// Changes Wine refused are reported once and not kept: the session shows the
// registry as Wine has it, and the page still holds what the user entered,
// so Apply can simply be tried again.
void MachineRegistry::DropUnsavedChanges() {
  for (auto& h : hives_) {
    if (!h.file->Dirty()) continue;
    h.journal.Clear();
    try {
      Reload(h);
    } catch (const ERegistryException&) {
      h.file->MarkTaken();  // unreadable now: nothing of ours is left to save
    }
  }
}

void MachineRegistry::NoteWineRuns(bool runs) {
  if (runs && !wine_noted_) notice_ = kWineTakesChanges;
  wine_noted_ = runs;
}

std::string MachineRegistry::TakeNotice() { return std::exchange(notice_, std::string()); }

void MachineRegistry::NoteRefusal(Hive& hive) {
  if (!hive.refused && hive.file->Broken()) hive.refused = *hive.file->Broken();
}

void MachineRegistry::LoseChanges(Hive& hive) {
  NoteRefusal(hive);
  hive.unsaved = true;
  hive.journal.Clear();
  hive.file->MarkTaken();  // the flush that found it says so; later ones need not
}

void MachineRegistry::SaveHive(Hive& hive) {
  if (!hive.file->Dirty()) return;
  NoteRefusal(hive);
  if (hive.refused) {
    LoseChanges(hive);
    throw ERegistryException(*hive.refused);
  }
  try {
    if (hive.file->ChangedOnDisk()) Reload(hive);
    hive.file->Save();
  } catch (const HiveFormatError& e) {
    // A file that cannot be read (or merged into) is reported once and then
    // left alone for the rest of the run, whatever happens to it later.
    hive.refused = e.what();
    LoseChanges(hive);
    throw;
  }
  hive.journal.Clear();
}

std::vector<std::string> MachineRegistry::UnsavedFiles() const {
  std::vector<std::string> lines;
  for (const auto& h : hives_) {
    if (h.unsaved && h.refused) lines.push_back(*h.refused + "; the changes of this run to it were not saved");
  }
  return lines;
}

void MachineRegistry::Refresh() {
  NoteWineRuns(WineRuns() && FindRunningWine(prefix_));
  for (auto& h : hives_) {
    if (!h.file->ChangedOnDisk()) continue;
    try {
      Reload(h);
    } catch (const ERegistryException&) {
      // A file that cannot be read now keeps what was read before; saving
      // it reports the reason.
    }
  }
}

void MachineRegistry::Reload(Hive& hive) {
  NoteRefusal(hive);
  const std::filesystem::path path = hive.file->Path();
  std::error_code ec;
  std::unique_ptr<HiveFile> fresh = std::filesystem::exists(path, ec) ? HiveFile::Load(path)
                                                                      : HiveFile::CreateNew(path, hive.file->RelativeTo());
  if (hive.file->WrittenBefore()) fresh->MarkWrittenBefore();
  hive.journal.Replay(*fresh, overwritten_);
  hive.file = std::move(fresh);
  ++hive.generation;
  hive.writable = CanReplace(path);
  if (&hive == &hives_[kSystem]) FillHardwareKeys();
}

}  // namespace veltrix::machine
