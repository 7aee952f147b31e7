// What "Undo Save" may do, decided from the journal's records and what the game file holds now:
// pure functions, so the editor's Menu, the tool's `undo` and `history` and the tests all decide
// alike. The caller reads the file's identity and slot bytes under the same lock under which it
// then writes, and journals the undo as a record of its own, so a second undo redoes.
//
// The record that decides is the newest of the file's records (by path) that matters:
// - a record whose write changed nothing (found and wrote alike) is passed over, so a second Save
//   of the same values does not hide the Save before it;
// - a record that is not complete (no read-back was recorded: a crash, a failed write) is used only
//   when the file holds its new bytes (the write landed); when it holds its old bytes the write
//   never landed and it is passed over; when it holds neither, nothing is undone.
// Only records read whole reach these functions (the reader drops every damaged one).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "basics/expected.h"
#include "slots/file_identity.h"
#include "journal/journal_format.h"
#include "slots/slot_block.h"

namespace brindlemark {

// The open game file as it is now.
struct GameFileNow {
  std::string path;       // as records hold it (JournalPathOf)
  FileIdentity identity;  // volume, index and length now
  SlotBytes bytes{};      // its slot bytes now
};

struct UndoPlan {
  JournalRecord basis;  // the record undone
  SlotBytes expect{};   // what the file must still hold when it is written: basis.wrote
  SlotBytes write{};    // what undo writes: basis.found
};

struct UndoRefusal {
  enum class Kind {
    kNoRecord,      // the journal holds no write of this file that changed its bytes
    kBytesChanged,  // the file no longer holds what the record wrote: another program changed it
    kNotSameFile,   // the file at the path is not the one written (identity differs)
  };
  Kind kind = Kind::kNoRecord;
  JournalRecord basis;  // the deciding record (not for kNoRecord)
};

// Whether the journal's records are about this path (on Windows without regard to the case of
// ASCII letters, as the file system compares names).
bool SameJournalPath(std::string_view a, std::string_view b);

// The write undo would make, or why it refuses.
Expected<UndoPlan, UndoRefusal> PlanUndo(std::span<const JournalRecord> records,
                                         const GameFileNow& now);

// Whether Menu "Undo Save" is offered: the deciding record's written bytes are what the file
// holds now. The identity is not asked here, so that choosing it can say the file was replaced.
bool UndoAvailable(std::span<const JournalRecord> records, std::string_view path,
                   const SlotBytes& bytes);

// The file's records, newest first, the incomplete and the unchanged ones included.
std::vector<JournalRecord> FileHistory(std::span<const JournalRecord> records,
                                       std::string_view path);

// What a record did: a write (a Save or a set), an undo, or a redo (an undo of an undo). The
// journal's lines say only "write" or "undo"; which undo was a redo follows from the records
// before it: the record it undid is the one PlanUndo chose then, the deciding record of the
// records before it for the bytes it found. An undo of a write or of a redo is an undo, an undo
// of an undo a redo; an undo whose record undone is no longer in the journal counts as an undo.
enum class RecordRole { kWrite, kUndo, kRedo };

// The role of each record, in the same order.
std::vector<RecordRole> RecordRoles(std::span<const JournalRecord> records);
// The roles of the file's records in FileHistory's order.
std::vector<RecordRole> FileHistoryRoles(std::span<const JournalRecord> records,
                                         std::string_view path);
// What an undo of the file would be now (kUndo or kRedo), or none when UndoAvailable is false.
std::optional<RecordRole> NextUndoRole(std::span<const JournalRecord> records,
                                       std::string_view path, const SlotBytes& bytes);

}  // namespace brindlemark
