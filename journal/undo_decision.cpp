#include "journal/undo_decision.h"

namespace brindlemark {

namespace {

// The deciding record for the path and the file's bytes now, or none; `unknown` is set when the
// newest record that matters is incomplete and the file holds neither its old nor its new bytes.
const JournalRecord* Deciding(std::span<const JournalRecord> records, std::string_view path,
                              const SlotBytes& bytes, bool& unknown) {
  unknown = false;
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    if (!SameJournalPath(record->path, path) || record->found == record->wrote) continue;
    if (record->complete || bytes == record->wrote) return &*record;
    if (bytes == record->found) continue;  // its write never landed
    unknown = true;
    return &*record;
  }
  return nullptr;
}

}  // namespace

bool SameJournalPath(std::string_view a, std::string_view b) {
#if defined(_WIN32)
  if (a.size() != b.size()) return false;
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
#else
  return a == b;
#endif
}

Expected<UndoPlan, UndoRefusal> PlanUndo(std::span<const JournalRecord> records,
                                         const GameFileNow& now) {
  bool unknown = false;
  const JournalRecord* basis = Deciding(records, now.path, now.bytes, unknown);
  if (basis == nullptr) return Fail(UndoRefusal{UndoRefusal::Kind::kNoRecord, {}});
  if (!(basis->identity == now.identity)) {
    return Fail(UndoRefusal{UndoRefusal::Kind::kNotSameFile, *basis});
  }
  if (unknown || now.bytes != basis->wrote) {
    return Fail(UndoRefusal{UndoRefusal::Kind::kBytesChanged, *basis});
  }
  return UndoPlan{*basis, basis->wrote, basis->found};
}

bool UndoAvailable(std::span<const JournalRecord> records, std::string_view path,
                   const SlotBytes& bytes) {
  bool unknown = false;
  const JournalRecord* basis = Deciding(records, path, bytes, unknown);
  return basis != nullptr && !unknown && bytes == basis->wrote;
}

std::vector<JournalRecord> FileHistory(std::span<const JournalRecord> records,
                                       std::string_view path) {
  std::vector<JournalRecord> history;
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    if (SameJournalPath(record->path, path)) history.push_back(*record);
  }
  return history;
}

std::vector<RecordRole> RecordRoles(std::span<const JournalRecord> records) {
  std::vector<RecordRole> roles(records.size(), RecordRole::kWrite);
  for (std::size_t k = 0; k < records.size(); ++k) {
    const JournalRecord& undo = records[k];
    if (undo.kind != JournalRecord::Kind::kUndo) continue;
    roles[k] = RecordRole::kUndo;
    bool unknown = false;
    const JournalRecord* basis = Deciding(records.first(k), undo.path, undo.found, unknown);
    if (basis == nullptr || unknown || basis->wrote != undo.found || basis->found != undo.wrote) {
      continue;
    }
    if (roles[static_cast<std::size_t>(basis - records.data())] == RecordRole::kUndo) {
      roles[k] = RecordRole::kRedo;
    }
  }
  return roles;
}

std::vector<RecordRole> FileHistoryRoles(std::span<const JournalRecord> records,
                                         std::string_view path) {
  const std::vector<RecordRole> all = RecordRoles(records);
  std::vector<RecordRole> roles;
  for (std::size_t k = records.size(); k-- > 0;) {
    if (SameJournalPath(records[k].path, path)) roles.push_back(all[k]);
  }
  return roles;
}

std::optional<RecordRole> NextUndoRole(std::span<const JournalRecord> records,
                                       std::string_view path, const SlotBytes& bytes) {
  bool unknown = false;
  const JournalRecord* basis = Deciding(records, path, bytes, unknown);
  if (basis == nullptr || unknown || bytes != basis->wrote) return std::nullopt;
  const RecordRole undone =
      RecordRoles(records.first(static_cast<std::size_t>(basis - records.data()) + 1)).back();
  return undone == RecordRole::kUndo ? RecordRole::kRedo : RecordRole::kUndo;
}

}  // namespace brindlemark
