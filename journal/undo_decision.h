// What "Undo Save" may do, decided from the journal's records and what the game file holds now:
// pure functions, so the editor's Menu, the tool's `undo` and `history` and the tests all decide
// alike. The caller reads the file's identity and slot bytes under the same lock under which it
// then writes, and journals the undo as a record of its own, so a second undo redoes.
//
// A record is the file's when its path is one of the file's names now (its own, in each form the
// journal has keyed it, and every record's path that the system resolves to it now: another
// world's spelling, another letter case where the system ignores it), or when it names the same
// file by identity (volume and index) under whatever name it was written. The record that
// decides is the newest of the file's records that matters:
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

// A game file as the journal's records find it (JournalNamesOf).
struct JournalFileNames {
  std::vector<std::string> names;  // path texts that name it now, as records hold them
  FileIdentity identity;           // volume, index and length now; index 0 when unknown
  std::string shown;               // its full path, for messages (as records hold paths)
};

// The open game file as it is now.
struct GameFileNow {
  JournalFileNames file;
  SlotBytes bytes{};  // its slot bytes now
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
    kNotSameFile,   // the file at the path is not the one written (its index or length differs)
    // A restore's record (journal/undo_decision.h, PlanRestore):
    kNoSuchRecord,   // the journal holds no record of that id
    kNotOfThisFile,  // the record is a change of another file
  };
  Kind kind = Kind::kNoRecord;
  JournalRecord basis;  // the deciding record (not for kNoRecord)
};

// Whether the record is one of the file's. A record found by name is the same file when its
// index and length agree: its volume is not asked, for the two worlds (and Wine's drive letters)
// number one volume differently.
bool RecordOfFile(const JournalRecord& record, const JournalFileNames& file);

// Whether the file that a record changed is the file now (`now`, an identity found by
// JournalNamesOf): its index and length agree. Its volume is not asked, as RecordOfFile says.
bool SameFileAsRecord(const JournalRecord& record, const FileIdentity& now);

// The write undo would make, or why it refuses.
Expected<UndoPlan, UndoRefusal> PlanUndo(std::span<const JournalRecord> records,
                                         const GameFileNow& now);

// Whether Menu "Undo Save" is offered: the deciding record's written bytes are what the file
// holds now. The identity is not asked here, so that choosing it can say the file was replaced.
bool UndoAvailable(std::span<const JournalRecord> records, const GameFileNow& now);

// A restore: the slots put back as they were before the record `id`, which must be one of the
// file's. Refused as an undo is (the file no longer holds what the deciding record wrote, or
// another file stands at the path), and when the journal holds no such record or it is another
// file's. `write` equals `expect` when the file holds those values already.
struct RestorePlan {
  JournalRecord basis;   // the record whose found bytes come back
  JournalRecord newest;  // the deciding record (or basis, when none changed anything)
  SlotBytes expect{};    // what the file must still hold when it is written: newest.wrote
  SlotBytes write{};     // basis.found
};
Expected<RestorePlan, UndoRefusal> PlanRestore(std::span<const JournalRecord> records,
                                               const GameFileNow& now, std::string_view id);

// The file's records, newest first, the incomplete and the unchanged ones included.
std::vector<JournalRecord> FileHistory(std::span<const JournalRecord> records,
                                       const JournalFileNames& file);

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
                                         const JournalFileNames& file);
// What an undo of the file would be now (kUndo or kRedo), or none when UndoAvailable is false.
std::optional<RecordRole> NextUndoRole(std::span<const JournalRecord> records,
                                       const GameFileNow& now);

// One row of the file's history, as the editor's History and the tool's history show it.
struct HistoryEntry {
  JournalRecord record;
  RecordRole role = RecordRole::kWrite;
  // The oldest of the file's records in a journal that holds all it ever recorded (nothing set
  // aside, read whole, no line skipped): what it found are the values before the first change
  // the journal recorded, the original values.
  bool original = false;
};

// The file's records, newest first, with their roles and the original values marked; the
// records of another file that stood at its path (another index or length) are left out.
std::vector<HistoryEntry> HistoryOfFile(const JournalContents& contents,
                                        const JournalFileNames& file);

}  // namespace brindlemark
