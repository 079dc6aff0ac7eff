#pragma once
// A Wine registry hive file (system.reg, user.reg, userdef.reg) in memory.
// Loading indexes the file once: the tree of keys and where each key's lines
// are. The subtrees below the second level (Software\Classes holds most of a
// machine's keys) are indexed when first looked into, and a key's values are
// decoded when first used. Saving writes every key nobody changed back as its
// original bytes; a changed key is written the way Wine writes it.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/hive/hive_disk.h"
#include "machine/hive/hive_key.h"
#include "machine/hive/hive_names.h"

namespace veltrix::machine {

// Key names in the order Wine sorts them: case folded to lower case.
int CompareHiveNames(std::string_view a, std::string_view b);

// Now as a FILETIME (100 ns ticks since 1601), the unit of `#time=`.
std::uint64_t FileTimeNow();

// A hive file that is not what Wine writes: the message names the file and
// the line, and the file is not overwritten.
class HiveFormatError : public registry::ERegistryException {
 public:
  using registry::ERegistryException::ERegistryException;
};

class HiveFile {
 public:
  // How much of the tree loading builds: `Deferred` leaves the subtrees
  // below the second level for when they are first looked into.
  enum class Indexing { Deferred, Whole };
  // Reads and indexes a hive file. A file that is not a Wine hive raises
  // registry::ERegistryException naming the file and the line.
  static std::unique_ptr<HiveFile> Load(const std::filesystem::path& path, Indexing indexing = Indexing::Deferred);
  // A hive with no keys yet, whose keys are relative to `relative_to`
  // ("REGISTRY\Machine"); nothing is written until Save.
  static std::unique_ptr<HiveFile> CreateNew(const std::filesystem::path& path, std::string_view relative_to);
  ~HiveFile();
  HiveFile(const HiveFile&) = delete;
  HiveFile& operator=(const HiveFile&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The base of every key in the file, e.g. "REGISTRY\User\S-1-5-21-0-0-0-1000".
  const std::string& RelativeTo() const { return relative_to_; }
  // The lines before the first key ("#arch=win64" among them).
  const std::string& Header() const { return header_; }
  HiveKey& Root() { return *root_; }

  // The key's subkeys, its subtree indexed first when that was put off. A
  // malformed header there raises registry::ERegistryException naming the
  // file and the line, and from then on the file is never overwritten.
  const HiveKeyList& Subkeys(HiveKey& key);
  // Indexes every subtree put off (saving and serializing do it first).
  void IndexAll();
  HiveKey* FindChild(HiveKey& parent, std::string_view name);
  // Adds a subkey; the parent counts as changed. A volatile key (and every
  // key below one) lives in memory only and is never saved.
  HiveKey& AddChild(HiveKey& parent, std::string_view name, bool make_volatile = false);
  // Removes a key without subkeys; false for the root or a key with subkeys.
  bool RemoveKey(HiveKey& key);

  // Reads the key's values, class and time from its lines, once. A malformed
  // line raises registry::ERegistryException naming the file and the line,
  // and from then on the file is never overwritten.
  void Decode(HiveKey& key);
  const HiveValue* FindValue(HiveKey& key, std::string_view name);
  void SetValue(HiveKey& key, std::string_view name, const registry::RegValue& value);
  bool DeleteValue(HiveKey& key, std::string_view name);
  // The target of a link key ("\Registry\Machine\…"); nullopt when none.
  std::optional<std::string> LinkTarget(HiveKey& key);

  // The reason the file must not be written (a line that could not be read),
  // once one was found.
  const std::optional<std::string>& Broken() const { return broken_; }
  // Whether this program wrote the file before, in this run: then a fault
  // found later cannot say the file was left as it is.
  bool WrittenBefore() const { return written_; }
  void MarkWrittenBefore() { written_ = true; }

  // True when something must be saved.
  bool Dirty() const { return dirty_; }
  void MarkChanged() { dirty_ = true; }
  // Nothing is left to save: another program (a running Wine) took the changes.
  void MarkTaken() { dirty_ = false; }
  // True when the file on disk is no longer the one read or last saved.
  bool ChangedOnDisk() const { return IdentityOf(path_) != identity_; }
  // The file as it would be saved now.
  std::string Serialize();
  // Saves a changed hive durably. Refuses (registry::ERegistryException) when
  // the file was changed on disk since it was read, or could not be parsed.
  void Save();

 private:
  HiveFile(std::filesystem::path path);
  class Indexer;
  // A subtree whose indexing was put off: the lines [begin, end) of the file,
  // from line `line`, and how many headers they hold.
  struct Deferred {
    HiveKey* key;
    std::size_t begin;
    std::size_t end;
    std::size_t line;
    std::size_t headers = 0;
  };
  void Index(bool defer);
  // Feeds the file's lines from `begin` to `end` (npos: to the file's end,
  // reading on from where reading stands) to the indexer; returns where they end.
  std::size_t Feed(Indexer& indexer, std::size_t begin, std::size_t end);
  void Expand(HiveKey& key);
  void Touch(HiveKey& key);
  [[noreturn]] void ParseError(std::size_t line, std::string_view reason);
  void DecodeSpan(HiveKey& key, const HiveSpan& span);
  // Appends what must be written for the key and its subtree.
  struct Output;
  void Emit(HiveKey& key, Output& out, bool respell_tree);
  void EmitChanged(HiveKey& key, Output& out);
  // The key's lines as read, their header written from the key names.
  void EmitRespelled(const HiveKey& key, const HiveSpan& span, Output& out);
  void BuildOutput(Output& out);

  std::filesystem::path path_;
  std::unique_ptr<SourceFile> source_;  // the file as read; spans are offsets in it
  std::string header_;                  // the lines before the first key
  std::size_t source_size_ = 0;
  // What ends the file's last line when more is written after it: a line
  // end it lacks, and an empty line closing a value continued with '\\'.
  std::string open_end_;
  std::string relative_to_;
  HiveNames names_;  // the keys' names
  std::unique_ptr<HiveKey> root_;
  std::vector<std::unique_ptr<HiveKey>> removed_;  // kept so stale handles see `deleted`
  std::optional<DiskIdentity> identity_;  // of the file as read or last saved
  Fd written_file_;                       // the file last saved, held (see WrittenFile)
  std::optional<std::string> broken_;     // the parse error that forbids saving
  bool dirty_ = false;
  bool written_ = false;
  // Keys read (one listed twice may count twice) and added, bounded so that
  // a saved hive is one that loads again.
  std::size_t keys_ = 0;
  std::vector<Deferred> deferred_;
  std::size_t deferred_headers_ = 0;  // headers of the subtrees not indexed yet
};

}  // namespace veltrix::machine
