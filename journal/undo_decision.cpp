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

}  // namespace brindlemark
