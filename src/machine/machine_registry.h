#pragma once
// The registry of a Wine prefix: its three hive files with the roots mapped
// as Wine maps them, link keys followed, the hardware keys rebuilt at every
// start, and real access rights (a hive this user cannot replace opens for
// reading only).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "machine/hive/hive_file.h"
#include "machine/hive/hive_journal.h"
#include "platform/registry/registry_backend.h"

namespace veltrix::machine {

class MachineKey;

class MachineRegistry : public registry::RegistryBackend {
 public:
  // Loads system.reg (HKEY_LOCAL_MACHINE), user.reg (HKEY_CURRENT_USER) and
  // userdef.reg (HKEY_USERS\.Default) of the prefix. A hive file that cannot
  // be parsed raises registry::ERegistryException naming the file and line;
  // a missing one starts empty and is written when something changes it.
  static std::unique_ptr<MachineRegistry> Open(const std::filesystem::path& prefix);
  ~MachineRegistry() override;

  std::unique_ptr<registry::BackendKey> Open(registry::Root root, std::string_view path, registry::Access access,
                                             registry::RegView view = registry::RegView::Native) override;
  std::unique_ptr<registry::BackendKey> Create(registry::Root root, std::string_view path,
                                               registry::RegView view = registry::RegView::Native) override;
  bool DeleteLeafKey(registry::Root root, std::string_view path,
                     registry::RegView view = registry::RegView::Native) override;
  // A 64-bit prefix has the 32-bit view, as Wine keeps it: that view goes
  // into a key's Wow6432Node wherever it has one, and link keys there lead to
  // the keys the views share. A prefix whose system.reg says #arch=win32 has
  // one view, and so has a machine without HKLM\Software\Wow6432Node (the
  // fresh machine, a Windows XP), where both views would find the same keys.
  bool HasWow32View() const override;
  bool SharedByViews(registry::Root root, std::string_view path) override;
  // Saves every changed hive (temporary file, flush, rename, flush folder)
  // under the prefix's lock. A hive another program rewrote meanwhile is read
  // anew and this session's changes are replayed on it before it is saved.
  // While Wine runs on the prefix, no hive file is written: the changes go
  // to that Wine, which saves them itself (see wine_import.h); without a
  // Wine that can take them they are refused. While flushes are deferred,
  // nothing is saved. A hive with a fault reported in its file is never
  // written again in this run: its changes are reported as not saved.
  void Flush() override;
  // Reads anew every hive that changed on disk, keeping unsaved changes.
  void Refresh() override;
  void DeferFlushes(bool on) override { defer_flushes_ = on; }
  std::string TakeNotice() override;
  std::vector<std::string> TakeOverwritten() override { return std::exchange(overwritten_, {}); }
  std::vector<std::string> UnsavedFiles() const override;
  // Writes all three hives, changed or not: a new machine gets every file.
  void FlushAll();

  const std::filesystem::path& Prefix() const { return prefix_; }
  // The user's security id: the name of HKEY_CURRENT_USER below HKEY_USERS.
  const std::string& UserSid() const { return user_sid_; }

 private:
  enum HiveId { kSystem, kUser, kUserDefault, kHiveCount };
  struct Hive {
    std::unique_ptr<HiveFile> file;
    bool writable = false;
    HiveJournal journal;      // changes not yet saved
    unsigned generation = 0;  // counts re-reads: open keys find their node again
    // Why the file is no longer written in this run, once a fault in it was
    // reported; it stays so when the file is read again. `unsaved`: changes
    // of this run to it were lost so.
    std::optional<std::string> refused;
    bool unsaved = false;
  };
  // A key path resolved to a hive; `users_root` is HKEY_USERS itself. In the
  // 32-bit view, the parts from `wow32_from` on are walked in it (npos: none).
  struct Mapped {
    HiveId hive = kSystem;
    std::vector<std::string> parts;
    bool users_root = false;
    std::size_t wow32_from = std::string::npos;
  };
  struct Place {
    Hive* hive = nullptr;
    HiveKey* key = nullptr;
  };

  explicit MachineRegistry(std::filesystem::path prefix);
  std::optional<Mapped> Map(registry::Root root, std::string_view path,
                            registry::RegView view = registry::RegView::Native) const;
  std::optional<Mapped> MapLinkTarget(const std::string& target) const;
  // Walks to a key, following link keys (the last one only when
  // `follow_last`); `through_link` tells whether a link led on the way. From
  // part `wow32_from` on, each key's Wow6432Node is gone into before the
  // next part and after the last, as Wine's 32-bit view does.
  Place Walk(HiveId hive, const std::vector<std::string>& parts, bool create, bool follow_last, bool* through_link,
             int& hops, std::size_t wow32_from = std::string::npos);
  // A wineserver serves the prefix; it blocks writing when no Wine that can
  // take our changes is found beside it.
  bool WineRuns() const;
  bool WineBlocks() const;
  // Raises the "Wine is running" refusal when Wine blocks writing.
  void RefuseWhenWineBlocks() const;
  // Imports every hive's journal into the running Wine (unless deferred).
  void HandToWine();
  // After Wine refused them: the session's changes are dropped and every
  // changed hive is read again as it is on disk.
  void DropUnsavedChanges();
  // The user hears once that a running Wine takes the changes.
  void NoteWineRuns(bool runs);
  // HKLM\Hardware\Description\System, made when the system hive lacks it;
  // the facts it holds are read from the host when a path below Hardware is
  // first walked, which most runs never do.
  void FillHardwareKeys();
  void FillHardwareFacts();
  // Replaces the hive by its file as it is now, with the journal replayed on
  // it. Throws registry::ERegistryException when the file cannot be read;
  // the hive in memory then stays as it was.
  void Reload(Hive& hive);
  // Saves one hive under the prefix's lock, merging first when needed.
  void SaveHive(Hive& hive);
  // A fault found in the hive's file means it is not written again.
  static void NoteRefusal(Hive& hive);
  // A change of this run to a refused hive: it is kept in memory only, and
  // reported as not saved at the end.
  static void LoseChanges(Hive& hive);

  std::filesystem::path prefix_;
  std::string user_sid_;
  Hive hives_[kHiveCount];
  HiveKey* hardware_system_ = nullptr;  // still without its facts
  bool defer_flushes_ = false;
  bool wine_noted_ = false;
  std::string notice_;
  std::vector<std::string> overwritten_;
  friend class MachineKey;
};

}  // namespace veltrix::machine
