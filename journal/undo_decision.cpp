#include "journal/undo_decision.h"

#include <algorithm>

namespace brindlemark {

namespace {

// The deciding record for the path and the file's bytes now, or none; `unknown` is set when the
// newest record that matters is incomplete and the file holds neither its old nor its new bytes.
const JournalRecord* Deciding(std::span<const JournalRecord> records, const JournalFileNames& file,
                              const SlotBytes& bytes, bool& unknown) {
  unknown = false;
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    if (record->found == record->wrote || !RecordOfFile(*record, file)) continue;
    if (record->complete || bytes == record->wrote) return &*record;
    if (bytes == record->found) continue;  // its write never landed
    unknown = true;
    return &*record;
  }
  return nullptr;
}

// The role of records[k], as RecordRoles gives it, from the chain of undos that leads to it
// alone: each undo's record undone, back to a write or to an undo whose record undone is gone.
RecordRole RoleAt(std::span<const JournalRecord> records, std::size_t k) {
  std::size_t undos = 0;  // the undos on the chain before where it stops
  RecordRole role = RecordRole::kWrite;
  for (;;) {
    const JournalRecord& undo = records[k];
    if (undo.kind != JournalRecord::Kind::kUndo) break;
    bool unknown = false;
    // The file the undo wrote, as its own record names it.
    const JournalFileNames file{{undo.path}, undo.identity, undo.path};
    const JournalRecord* basis = Deciding(records.first(k), file, undo.found, unknown);
    if (basis == nullptr || unknown || basis->wrote != undo.found || basis->found != undo.wrote) {
      role = RecordRole::kUndo;
      break;
    }
    ++undos;
    k = static_cast<std::size_t>(basis - records.data());
  }
  // An undo of an undo redoes; an undo of a write or of a redo undoes.
  for (; undos > 0; --undos) role = role == RecordRole::kUndo ? RecordRole::kRedo : RecordRole::kUndo;
  return role;
}

}  // namespace

bool RecordOfFile(const JournalRecord& record, const JournalFileNames& file) {
  if (file.identity.index != 0 && SameFile(record.identity, file.identity)) return true;
  return std::find(file.names.begin(), file.names.end(), record.path) != file.names.end();
}

bool SameFileAsRecord(const JournalRecord& record, const FileIdentity& now) {
  return record.identity.index == now.index && record.identity.size == now.size;
}

Expected<UndoPlan, UndoRefusal> PlanUndo(std::span<const JournalRecord> records,
                                         const GameFileNow& now) {
  bool unknown = false;
  const JournalRecord* basis = Deciding(records, now.file, now.bytes, unknown);
  if (basis == nullptr) return Fail(UndoRefusal{UndoRefusal::Kind::kNoRecord, {}});
  if (!SameFileAsRecord(*basis, now.file.identity)) {
    return Fail(UndoRefusal{UndoRefusal::Kind::kNotSameFile, *basis});
  }
  if (unknown || now.bytes != basis->wrote) {
    return Fail(UndoRefusal{UndoRefusal::Kind::kBytesChanged, *basis});
  }
  return UndoPlan{*basis, basis->wrote, basis->found};
}

bool UndoAvailable(std::span<const JournalRecord> records, const GameFileNow& now) {
  bool unknown = false;
  const JournalRecord* basis = Deciding(records, now.file, now.bytes, unknown);
  return basis != nullptr && !unknown && now.bytes == basis->wrote;
}

Expected<RestorePlan, UndoRefusal> PlanRestore(std::span<const JournalRecord> records,
                                               const GameFileNow& now, std::string_view id) {
  using Kind = UndoRefusal::Kind;
  const auto chosen = std::find_if(records.begin(), records.end(),
                                   [&](const JournalRecord& record) { return record.id == id; });
  if (chosen == records.end()) return Fail(UndoRefusal{Kind::kNoSuchRecord, {}});
  if (!RecordOfFile(*chosen, now.file)) return Fail(UndoRefusal{Kind::kNotOfThisFile, *chosen});
  if (!SameFileAsRecord(*chosen, now.file.identity)) {
    return Fail(UndoRefusal{Kind::kNotSameFile, *chosen});
  }
  // The file must hold what its newest change wrote, as for an undo; with no change that
  // mattered, what the chosen record wrote (it changed nothing).
  bool unknown = false;
  const JournalRecord* newest = Deciding(records, now.file, now.bytes, unknown);
  if (newest == nullptr) newest = &*chosen;
  if (!SameFileAsRecord(*newest, now.file.identity)) {
    return Fail(UndoRefusal{Kind::kNotSameFile, *newest});
  }
  if (unknown || now.bytes != newest->wrote) return Fail(UndoRefusal{Kind::kBytesChanged, *newest});
  return RestorePlan{*chosen, *newest, now.bytes, chosen->found};
}

std::vector<JournalRecord> FileHistory(std::span<const JournalRecord> records,
                                       const JournalFileNames& file) {
  std::vector<JournalRecord> history;
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    if (RecordOfFile(*record, file)) history.push_back(*record);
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
    // The file the undo wrote, as its own record names it.
    const JournalFileNames file{{undo.path}, undo.identity, undo.path};
    const JournalRecord* basis = Deciding(records.first(k), file, undo.found, unknown);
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
                                         const JournalFileNames& file) {
  const std::vector<RecordRole> all = RecordRoles(records);
  std::vector<RecordRole> roles;
  for (std::size_t k = records.size(); k-- > 0;) {
    if (RecordOfFile(records[k], file)) roles.push_back(all[k]);
  }
  return roles;
}

std::optional<RecordRole> NextUndoRole(std::span<const JournalRecord> records,
                                       const GameFileNow& now) {
  bool unknown = false;
  const JournalRecord* basis = Deciding(records, now.file, now.bytes, unknown);
  if (basis == nullptr || unknown || now.bytes != basis->wrote) return std::nullopt;
  const RecordRole undone = RoleAt(records, static_cast<std::size_t>(basis - records.data()));
  return undone == RecordRole::kUndo ? RecordRole::kRedo : RecordRole::kUndo;
}

std::vector<HistoryEntry> HistoryOfFile(const JournalContents& contents,
                                        const JournalFileNames& file) {
  const std::span<const JournalRecord> records = contents.records;
  const std::vector<RecordRole> roles = RecordRoles(records);
  std::vector<HistoryEntry> history;
  for (std::size_t k = records.size(); k-- > 0;) {
    const JournalRecord& record = records[k];
    if (!RecordOfFile(record, file)) continue;
    if (file.identity.index != 0 && !SameFileAsRecord(record, file.identity)) continue;
    history.push_back({record, roles[k], false});
  }
  if (!history.empty() && contents.fromTheStart && contents.damage.empty()) {
    history.back().original = true;
  }
  return history;
}

}  // namespace brindlemark
