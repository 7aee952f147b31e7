// A change of the slots together with its journal record: what the editor's Save and Undo Save
// and the tool's set and undo all do. It is the one read-modify-write (ChangeSlots): under the
// game file's lock, with the bytes found, the record is appended and flushed before the write,
// and marked complete once the write was read back. A journal that cannot be written does not
// stop the change: it goes ahead, and the result says why this change cannot be undone.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "basics/expected.h"
#include "journal/journal_format.h"
#include "slots/program_header.h"
#include "slots/slot_block.h"
#include "journal/slot_journal.h"
#include "journal/undo_decision.h"

namespace brindlemark {

struct JournaledChange {
  JournalRecord::Kind kind = JournalRecord::Kind::kWrite;
  std::optional<SlotExpectation> expected;  // as ChangeSlots takes it
  // Refuse, with nothing written or journaled, a file that is not a Windows program whose slot
  // bytes lie in its data (FileError::Cause::kNotTheGame): the tool's set and undo unforced.
  bool refuseOtherKinds = false;
  // The command's waits for the game file's lock and then the journal's (slots/system_file.h):
  // one deadline for all of them, and what runs while they wait.
  LockWaiting waiting;
  // What makes the change, for its record's note, and whether it is a restore.
  JournalRecord::Maker maker = JournalRecord::Maker::kUnknown;
  bool restore = false;
};

struct ChangeDone {
  SlotBlock before;        // the slots found under the lock
  SlotBlock after;         // the slots now on the disk
  FileIdentity identity;   // the file changed (its length as found)
  ProgramCheck kind;       // what the file is, from its headers
  // Why this change cannot be undone: its record could not be written (the change was made).
  std::optional<JournalFailure> notJournaled;
};

// `journal` is where the record goes, or why there is no journal (then the change goes ahead
// and says so in notJournaled).
Expected<ChangeDone, FileError> ChangeSlotsJournaled(
    const GamePath& path, const SlotChanges& changes,
    const Expected<SlotJournal, JournalFailure>& journal, const JournaledChange& how = {});

// Why an undo wrote nothing, in words: the journal could not be read, it holds nothing to undo
// or the file is not as its record left it (`refusal`), or the game file could not be read or
// written (`file`). Another program that changes the file between the undo's reading and its
// write makes both: a refusal, and the write's own failure.
struct UndoFailure {
  std::wstring message;
  std::optional<UndoRefusal> refusal;
  std::optional<FileError> file;
};

struct UndoDone {
  ChangeDone change;
  JournalRecord basis;                  // the record undone
  std::vector<JournalDamage> damage;    // what the journal's reader skipped
  RecordRole role = RecordRole::kUndo;  // an undo, or a redo (the record undone was an undo)
};

// Undoes the newest change of the file that the journal holds (journal/undo_decision.h decides),
// through ChangeSlotsJournaled as a record of the kind kUndo, so that a second undo redoes.
// `known`: the file and slots the caller last read or wrote (the editor); the undo then also
// refuses when the file is no longer that. Without it, the file is read first, and the write
// expects it to be unchanged since.
// `maker`: who undoes, for the record's note.
Expected<UndoDone, UndoFailure> UndoLastChange(
    const GamePath& path, const SlotJournal& journal, const std::optional<SlotExpectation>& known,
    bool refuseOtherKinds, const LockWaiting& waiting = {},
    JournalRecord::Maker maker = JournalRecord::Maker::kUnknown);
// The same over the journal as `kept` goes on reading it (journal/slot_journal.h, KeptJournal):
// a program that undoes again and again reads only what was appended since.
Expected<UndoDone, UndoFailure> UndoLastChange(
    const GamePath& path, const SlotJournal& journal, KeptJournal& kept,
    const std::optional<SlotExpectation>& known, bool refuseOtherKinds,
    const LockWaiting& waiting = {}, JournalRecord::Maker maker = JournalRecord::Maker::kUnknown);

struct RestoreDone {
  ChangeDone change;                  // `before` and `after` alike when nothing was written
  JournalRecord basis;                // the record whose found slots were put back
  std::vector<JournalDamage> damage;  // what the journal's reader skipped
  bool written = true;                // false: the file held those slots already
};

// Puts back the slots as they were before the record `id` of the file (journal/undo_decision.h,
// PlanRestore), through ChangeSlotsJournaled as a write noted as a restore: so an undo undoes
// it. `known`, `refuseOtherKinds` and `waiting` as for UndoLastChange. Nothing is written (and
// nothing journaled) when the file holds those slots already.
Expected<RestoreDone, UndoFailure> RestoreBefore(
    const GamePath& path, const SlotJournal& journal, std::string_view id,
    const std::optional<SlotExpectation>& known, bool refuseOtherKinds,
    const LockWaiting& waiting = {}, JournalRecord::Maker maker = JournalRecord::Maker::kUnknown);

// What Menu, Undo Save would do for the file that the caller last read or wrote as `known`: an
// undo or a redo (journal/undo_decision.h, NextUndoRole), or none when it is not offered
// (UndoAvailable is false) or the journal cannot be read.
std::optional<RecordRole> UndoOffered(const SlotJournal& journal, const GamePath& path,
                                      const SlotExpectation& known,
                                      const LockWaiting& waiting = {});
// The same over the journal as `kept` goes on reading it.
std::optional<RecordRole> UndoOffered(const SlotJournal& journal, KeptJournal& kept,
                                      const GamePath& path, const SlotExpectation& known,
                                      const LockWaiting& waiting = {});

// A refusal of undo in words: "nothing to undo", "another program changed slot 1 from 1254 to
// 7 since", "another file has been put at its path". `now` is what the file holds.
std::wstring UndoRefusalText(const UndoRefusal& refusal, const GamePath& path,
                             const SlotBytes& now);
// A refusal of a restore in words, as above ("Nothing was restored."); `id` the record asked for.
std::wstring RestoreRefusalText(const UndoRefusal& refusal, const GamePath& path,
                                const SlotBytes& now, std::string_view id);

// The warning for a file that is not the game: what was found, and that saving would change 8
// bytes that are likely something else (kBeforeSaving: Open, show), or that the 8 bytes changed
// as --force asked are (kChanged: a forced set or undo, after the change). Empty for a Windows
// program with its slots in its data.
enum class FileKindMoment { kBeforeSaving, kChanged };
std::wstring FileKindWarning(const GamePath& path, const ProgramCheck& check,
                             FileKindMoment moment = FileKindMoment::kBeforeSaving);

// The file's kind from what a read found.
ProgramCheck KindOf(const SlotFileRead& read);

}  // namespace brindlemark
