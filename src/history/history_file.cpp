/*
 * Turns the change history into the bytes of its file and back. A checksummed header is followed
 * by records, each framed by its length, type and checksum. WriteHistory emits an optional start
 * record, then the entries, each followed by its completion mark when it has one; ParseHistory
 * replays the records in file order to rebuild the same state. Writer and Reader mirror each other
 * field by field, so a change to one side's layout needs the same change on the other.
 */
#include "history/history_file.h"

#include <algorithm>
#include <map>
#include <optional>

#include "history/crc32.h"

namespace veltrix::history {

namespace {

using registry::RegChange;
using registry::RegValue;

// The length is given explicitly so that the closing zero byte counts as part of the magic; built
// from the literal alone, the view would stop at seven characters.
constexpr std::string_view kMagic{"VLXHIST\0", 8};
constexpr std::size_t kHeaderSize = kMagic.size() + 4 + 4;
enum RecordType : std::uint8_t { kEntryRecord = 1, kCompleteRecord = 2, kStartRecord = 3 };
// A record's length, type and checksum around its payload.
constexpr std::size_t kRecordFrame = 4 + 1 + 4;
// 9 bytes of frame and two 8-byte numbers make 25; ParseHistory uses this size to tell whether a
// start record is the first one.
constexpr std::size_t kStartRecordSize = kRecordFrame + 8 + 8;
constexpr std::uint8_t kUndoable = 1;
constexpr std::uint8_t kLastRoot = static_cast<std::uint8_t>(registry::Root::Users);

// Numbers go out lowest byte first whatever the host's byte order: U32(0x01020304) writes 04 03 02
// 01. Strings carry a four-byte length in front, so they may hold any bytes, zeros included.
class Writer {
 public:
  void U8(std::uint8_t n) { out_.push_back(static_cast<char>(n)); }
  void U32(std::uint32_t n) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(n >> (8 * i)));
  }
  void U64(std::uint64_t n) {
    for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(n >> (8 * i)));
  }
  void Bytes(std::string_view bytes) {
    U32(static_cast<std::uint32_t>(bytes.size()));
    out_.append(bytes);
  }
  // The presence byte keeps a missing value apart from an empty one: a missing value takes 1 byte,
  // while one with no data takes 1 + 4 + 4 = 9.
  void Value(const std::optional<RegValue>& value) {
    U8(value ? 1 : 0);
    if (!value) return;
    U32(value->type);
    Bytes(std::string_view(reinterpret_cast<const char*>(value->data.data()), value->data.size()));
  }
  std::string& Out() { return out_; }

 private:
  std::string out_;
};

// Failure sticks: once a read runs past the end, later reads give zero or empty results. Callers
// can therefore read several fields in a row and test Ok() afterwards, but must do so before
// relying on them. The input is only viewed, so it must outlive the reader.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool Ok() const { return ok_; }
  bool AtEnd() const { return pos_ == in_.size(); }
  std::size_t Consumed() const { return pos_; }
  std::uint8_t U8() {
    const std::string_view part = Take(1);
    return part.empty() ? 0 : static_cast<std::uint8_t>(part[0]);
  }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Number(4)); }
  std::uint64_t U64() { return Number(8); }
  std::string_view Take(std::size_t n) {
    // Comparing with the bytes left, instead of adding `n` to the position, cannot overflow
    // however large a length the file claims.
    if (!ok_ || n > in_.size() - pos_) {
      ok_ = false;
      return {};
    }
    std::string_view part = in_.substr(pos_, n);
    pos_ += n;
    return part;
  }
  std::string String() { return std::string(Take(U32())); }
  std::optional<RegValue> Value() {
    const std::uint8_t present = U8();
    if (present > 1) ok_ = false;
    if (!present || !ok_) return std::nullopt;
    RegValue value;
    value.type = U32();
    const std::string_view data = Take(U32());
    value.data.assign(data.begin(), data.end());
    return value;
  }

 private:
  std::uint64_t Number(int bytes) {
    const std::string_view part = Take(static_cast<std::size_t>(bytes));
    std::uint64_t n = 0;
    // The step through an unsigned byte matters where char is signed: 0xFF would otherwise widen
    // to all ones and spoil the higher bytes.
    for (std::size_t i = 0; i < part.size(); ++i) n |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(part[i])) << (8 * i);
    return n;
  }
  std::string_view in_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// The length counts the payload alone, while the checksum covers the type byte and the payload but
// not the length. An 8-byte payload gives 4 + 1 + 8 + 4 = 17 bytes.
std::string Record(RecordType type, const std::string& payload) {
  Writer w;
  w.U32(static_cast<std::uint32_t>(payload.size()));
  std::string body(1, static_cast<char>(type));
  body += payload;
  w.Out() += body;
  w.U32(Crc32(body));
  return std::move(w.Out());
}

std::optional<Entry> ReadEntry(Reader& r) {
  Entry entry;
  entry.id = r.U64();
  entry.time = static_cast<std::int64_t>(r.U64());
  entry.page = r.String();
  entry.action = r.String();
  const std::uint8_t flags = r.U8();
  entry.undoable = (flags & kUndoable) != 0;
  const std::uint32_t count = r.U32();
  // The Ok() test ends the loop as soon as the payload runs out, so an overstated count does not
  // keep adding blank changes.
  for (std::uint32_t i = 0; i < count && r.Ok(); ++i) {
    RegChange change;
    const std::uint8_t kind = r.U8();
    const std::uint8_t root = r.U8();
    // The raw bytes are checked before the casts, so no out-of-range value becomes a kind or a
    // root.
    if (kind > static_cast<std::uint8_t>(RegChange::Kind::Key) || root > kLastRoot) return std::nullopt;
    change.kind = static_cast<RegChange::Kind>(kind);
    change.root = static_cast<registry::Root>(root);
    change.key = r.String();
    if (change.kind == RegChange::Kind::Value) {
      change.name = r.String();
      change.before = r.Value();
      change.after = r.Value();
    } else {
      change.key_before = r.U8() != 0;
      change.key_after = r.U8() != 0;
    }
    entry.changes.push_back(std::move(change));
  }
  // Bytes left over or an unknown flag bit reject the entry just as missing bytes do. `complete`
  // stays false here; a separate record sets it.
  if (!r.Ok() || flags > kUndoable || !r.AtEnd()) return std::nullopt;
  return entry;
}

}  // namespace

std::string FileHeader() {
  Writer w;
  w.Out() = kMagic;
  w.U32(kHistoryFormat);
  // The checksum is computed before U32 appends it, so it covers the 12 bytes of magic and format
  // number.
  w.U32(Crc32(w.Out()));
  return std::move(w.Out());
}

std::string EntryRecord(const Entry& entry) {
  Writer w;
  w.U64(entry.id);
  w.U64(static_cast<std::uint64_t>(entry.time));
  w.Bytes(entry.page);
  w.Bytes(entry.action);
  w.U8(entry.undoable ? kUndoable : 0);
  w.U32(static_cast<std::uint32_t>(entry.changes.size()));
  for (const auto& change : entry.changes) {
    w.U8(static_cast<std::uint8_t>(change.kind));
    w.U8(static_cast<std::uint8_t>(change.root));
    w.Bytes(change.key);
    if (change.kind == RegChange::Kind::Value) {
      w.Bytes(change.name);
      w.Value(change.before);
      w.Value(change.after);
    } else {
      w.U8(change.key_before ? 1 : 0);
      w.U8(change.key_after ? 1 : 0);
    }
  }
  return Record(kEntryRecord, w.Out());
}

// Being a record of its own, the mark can be appended after an entry without touching the entry's
// bytes.
std::string CompleteRecord(std::uint64_t id) {
  Writer w;
  w.U64(id);
  return Record(kCompleteRecord, w.Out());
}

std::string StartRecord(std::uint64_t next_id, std::uint64_t dropped) {
  Writer w;
  w.U64(next_id);
  w.U64(dropped);
  return Record(kStartRecord, w.Out());
}

ParsedHistory ParseHistory(std::string_view bytes) {
  const ParsedHistory damaged{FileState::Damaged, {}};
  Reader header(bytes);
  const std::string_view magic = header.Take(kMagic.size());
  const std::uint32_t version = header.U32();
  const std::uint32_t crc = header.U32();
  // The format number is judged only after the checksum has vouched for it, so a garbled header
  // reads as damaged and not as newer.
  if (!header.Ok() || magic != kMagic || crc != Crc32(bytes.substr(0, kMagic.size() + 4))) return damaged;
  // A later format may lay out its records differently: only its header is read.
  if (version > kHistoryFormat) return ParsedHistory{FileState::Newer, {}};
  if (version != kHistoryFormat) return damaged;

  ParsedHistory parsed;
  std::map<std::uint64_t, std::size_t> positions;  // entry id -> index
  Reader r(bytes.substr(kHeaderSize));
  while (!r.AtEnd()) {
    const std::size_t start = r.Consumed();
    const std::uint32_t length = r.U32();
    // The extra byte is the type. Widening before the addition keeps a length of 0xFFFFFFFF from
    // wrapping to 0 where size_t has 64 bits.
    const std::string_view body = r.Take(std::size_t{length} + 1);
    const std::uint32_t sum = r.U32();
    // Running out of bytes is not treated as damage: the records before this one are kept, and the
    // offset, counted from the start of the file, says where the incomplete one begins. If the
    // first record takes 60 bytes and the second is cut, that is 16 + 60 = 76.
    if (!r.Ok()) {
      parsed.cut_short_at = kHeaderSize + start;
      break;
    }
    if (sum != Crc32(body)) return damaged;
    Reader payload(body.substr(1));
    if (body[0] == kEntryRecord) {
      auto entry = ReadEntry(payload);
      if (!entry) return damaged;
      // Taking the larger value keeps a higher number from the start record: with 10 stored there,
      // reading entry 4 leaves 10.
      parsed.next_id = std::max(parsed.next_id, entry->id + 1);
      // If an id occurs twice, both entries stay in the list, and a later completion mark applies
      // to the second.
      positions[entry->id] = parsed.entries.size();
      parsed.entries.push_back(std::move(*entry));
    } else if (body[0] == kStartRecord) {
      // The reader began just past the header, so having consumed exactly one start record's size
      // means nothing came before it. It must be first because it sets `next_id` outright and
      // would otherwise undo the maximum taken from the entries.
      const bool first = r.Consumed() == kStartRecordSize;
      parsed.next_id = payload.U64();
      parsed.dropped = payload.U64();
      if (!first || !payload.Ok() || !payload.AtEnd()) return damaged;
    } else if (body[0] == kCompleteRecord) {
      const std::uint64_t id = payload.U64();
      const auto marked = positions.find(id);
      // A mark must follow its entry; one whose id has not been seen yet makes the whole file
      // damaged.
      if (!payload.Ok() || !payload.AtEnd() || marked == positions.end()) return damaged;
      parsed.entries[marked->second].complete = true;
    } else {
      return damaged;
    }
  }
  return parsed;
}

std::string WriteHistory(const ParsedHistory& history) {
  std::string bytes = FileHeader();
  // The next id that the last entry implies: 8 after id 7, and 1 when there are no entries. The
  // start record is written only when `next_id` differs from this or the dropped count is not
  // zero, as the entries alone could not convey either.
  const std::uint64_t natural = history.entries.empty() ? 1 : history.entries.back().id + 1;
  if (history.dropped != 0 || history.next_id != natural) bytes += StartRecord(history.next_id, history.dropped);
  for (const auto& entry : history.entries) {
    bytes += EntryRecord(entry);
    if (entry.complete) bytes += CompleteRecord(entry.id);
  }
  return bytes;
}

// Measures by encoding the entry, so it agrees with what WriteHistory adds for it, mark included;
// the header and start record are not counted.
std::size_t EntrySize(const Entry& entry) {
  return EntryRecord(entry).size() + (entry.complete ? CompleteRecord(entry.id).size() : 0);
}

}  // namespace veltrix::history
