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

}  // namespace

bool RecordOfFile(const JournalRecord& record, const JournalFileNames& file) {
  if (file.identity.index != 0 && SameFile(record.identity, file.identity)) return true;
  return std::find(file.names.begin(), file.names.end(), record.path) != file.names.end();
}

Expected<UndoPlan, UndoRefusal> PlanUndo(std::span<const JournalRecord> records,
                                         const GameFileNow& now) {
  bool unknown = false;
  const JournalRecord* basis = Deciding(records, now.file, now.bytes, unknown);
  if (basis == nullptr) return Fail(UndoRefusal{UndoRefusal::Kind::kNoRecord, {}});
  const FileIdentity& identity = now.file.identity;
  if (basis->identity.index != identity.index || basis->identity.size != identity.size) {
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

std::vector<JournalRecord> FileHistory(std::span<const JournalRecord> records,
                                       const JournalFileNames& file) {
  std::vector<JournalRecord> history;
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    if (RecordOfFile(*record, file)) history.push_back(*record);
  }
  return history;
}

}  // namespace brindlemark
