/*
 * Plans undos and restores of a game file's slots from its journal, and carries out all slot
 * changes so that each is recorded before it is written. An undo or restore first takes a snapshot
 * without holding the game file's lock: the journal's records, the file's names, its identity and
 * its bytes. A plan made from that snapshot then goes to ChangeSlotsJournaled together with the
 * identity and bytes it relied on, so a change made by another program in between ends as a
 * refusal, not an overwrite. Refusals from the plan and from the write pass through the same text
 * functions, so both read alike.
 */
#include "journal/journaled_change.h"

#include "basics/decimal_text.h"
#include "basics/joined_text.h"

namespace brindlemark {

namespace {

FileError NotTheGame(const GamePath& path, const ProgramCheck& check) {
  FileError error{Formatted("\"{}\" is {} ({}): its 8 slot bytes are likely something else, so "
                            "nothing was written.",
                            {PathForDisplay(path), ProgramKindWords(check.kind), check.found})};
  // The cause lets a caller tell this refusal from a failed write. ChangeFailure does not treat it
  // as a change by another program, so it comes back with no UndoRefusal.
  error.cause = FileError::Cause::kNotTheGame;
  return error;
}

}  // namespace

// Runs the same header check that ChangeSlotsJournaled runs under the lock, so a warning shown
// before saving and a refusal at the write follow one rule.
ProgramCheck KindOf(const SlotFileRead& read) {
  return CheckProgramHeaders(read.head, read.identity.size);
}

std::wstring FileKindWarning(const GamePath& path, const ProgramCheck& check,
                             FileKindMoment moment) {
  // An empty text means there is nothing to warn about, so callers can test for that instead of
  // checking the kind themselves.
  if (check.kind == ProgramKind::kWindowsProgram) return {};
  if (moment == FileKindMoment::kChanged) {
    // kSlotBlockEnd is one past the last slot byte, so the last offset named is one less; the
    // range shown includes both ends.
    return Formatted("\"{}\" is {} ({}). It is likely not the game's pes2012.exe: the 8 bytes "
                     "changed as --force asked (offsets {} to {}) are likely something else.",
                     {PathForDisplay(path), ProgramKindWords(check.kind), check.found,
                      DecimalDigits(SlotBlockOffset), DecimalDigits(kSlotBlockEnd - 1)});
  }
  return Formatted("\"{}\" is {} ({}). It is likely not the game's pes2012.exe: saving would "
                   "change 8 bytes (offsets {} to {}) that are likely something else.",
                   {PathForDisplay(path), ProgramKindWords(check.kind), check.found,
                    DecimalDigits(SlotBlockOffset), DecimalDigits(kSlotBlockEnd - 1)});
}

// The work happens inside ChangeSlots, which calls the two hooks around its write. They share
// `done` and `ticket` by reference: the first hook appends the record and keeps its ticket, the
// second uses that ticket to mark the record complete.
Expected<ChangeDone, FileError> ChangeSlotsJournaled(
    const GamePath& path, const SlotChanges& changes,
    const Expected<SlotJournal, JournalFailure>& journal, const JournaledChange& how) {
  ChangeDone done;
  std::optional<JournalTicket> ticket;
  SlotChangeHooks hooks;
  hooks.beforeWrite = [&](const SlotChangeState& state) -> Expected<void, FileError> {
    // Identity and kind come from the state handed to the hook, not from an earlier read, so they
    // describe the very file about to be written.
    done.identity = state.identity;
    done.kind = CheckProgramHeaders(state.head, state.identity.size);
    // This check must stay ahead of the append: otherwise a refused file would leave a record of a
    // change that never took place.
    if (how.refuseOtherKinds && done.kind.kind != ProgramKind::kWindowsProgram) {
      return Fail(NotTheGame(path, done.kind));
    }
    if (!journal) {
      // Returning success here is what lets the write go on without a record; a failure returned
      // from this hook would stop it.
      done.notJournaled = journal.error();
      return {};
    }
    // The record carries both the bytes found and the bytes to be written: an undo puts back the
    // first and uses the second to recognise that the file is still as this change left it.
    auto added = journal->Append({how.kind, path, state.identity, state.found, state.toWrite,
                                  how.maker, how.restore},
                                 how.waiting);
    if (added) {
      ticket = std::move(*added);
    } else {
      done.notJournaled = added.error();  // the write goes ahead all the same
    }
    return {};
  };
  // A ticket exists only if the append succeeded, which also means `journal` holds a value, so it
  // can be dereferenced here without another test.
  hooks.afterReadBack = [&](const SlotChangeState&) {
    // A record left incomplete is still undone while the file holds its new bytes, so a
    // failure here costs nothing the player needs to hear about.
    if (ticket) (void)journal->MarkComplete(*ticket, how.waiting);
  };
  hooks.waiting = how.waiting;
  // The slots found come back through `&done.before`, while the returned value holds the slots
  // after the change.
  auto changed = ChangeSlots(path, changes, hooks, how.expected, &done.before);
  // If the write fails after the append, the record stays in the journal without its completion
  // mark. The texts for an unconfirmed change below cover that state.
  if (!changed) return Fail(changed.error());
  done.after = *changed;
  return done;
}

// The switch has no default, so a compiler that checks enum switches can point out a new kind left
// unhandled. Kinds that belong to a restore leave the switch and get the general sentence at the
// end.
std::wstring UndoRefusalText(const UndoRefusal& refusal, const GamePath& path,
                             const SlotBytes& now) {
  using Kind = UndoRefusal::Kind;
  const std::wstring file = PathForDisplay(path);
  switch (refusal.kind) {
    case Kind::kNoRecord:
      return Formatted("The journal holds no change of \"{}\" that can be undone. Nothing was "
                       "undone.",
                       {file});
    case Kind::kBytesChanged:
      // A record without its mark leaves open whether the write happened, so the file may rightly
      // hold either the found or the written slots; this refusal means it holds neither. A
      // complete record allows only the written ones.
      if (!refusal.basis.complete) {
        return Formatted("The last change of \"{}\" was never confirmed (the program that made it "
                         "ended before it read the slots back), and the file holds neither the "
                         "slots it found nor the ones it wrote. Nothing was undone.",
                         {file});
      }
      // The block the record wrote goes first and the file's present block second; swapping them
      // would reverse what the message says.
      return Formatted("\"{}\" no longer holds what its last change wrote ({}): another program "
                       "has changed its slots since. Nothing was undone.",
                       {file, SlotsThatDiffer(DecodeSlotBlock(refusal.basis.wrote),
                                              DecodeSlotBlock(now),
                                              SlotDifferenceWords::kHoldsNot)});
    case Kind::kNotSameFile:
      return Formatted("\"{}\" is not the file that its last change wrote: another file has been "
                       "put at its path since, or its length has changed. Nothing was undone.",
                       {file});
    case Kind::kNoSuchRecord:
    case Kind::kNotOfThisFile: break;  // a restore's refusals
  }
  return L"Nothing was undone.";
}

std::wstring RestoreRefusalText(const UndoRefusal& refusal, const GamePath& path,
                                const SlotBytes& now, std::string_view id) {
  using Kind = UndoRefusal::Kind;
  const std::wstring file = PathForDisplay(path);
  // The id is shown as the caller gave it, because when no such record exists there is no record
  // to take it from.
  const std::wstring record = WideFromAscii(id);
  switch (refusal.kind) {
    case Kind::kNoSuchRecord:
      return Formatted("The journal holds no record {}. Nothing was restored.", {record});
    case Kind::kNotOfThisFile:
      // The record's path is the journal's own text form and not a GamePath, hence the different
      // display function from the one used for `path`.
      return Formatted("Record {} is a change of \"{}\", not of \"{}\". Nothing was restored.",
                       {record, JournalPathForDisplay(refusal.basis.path), file});
    case Kind::kNotSameFile:
      return Formatted("\"{}\" is not the file that its recorded changes were made to: another "
                       "file has been put at its path since, or its length has changed. Nothing "
                       "was restored.",
                       {file});
    case Kind::kBytesChanged:
      if (!refusal.basis.complete) {
        return Formatted("The last change of \"{}\" was never confirmed (the program that made it "
                         "ended before it read the slots back), and the file holds neither the "
                         "slots it found nor the ones it wrote. Nothing was restored.",
                         {file});
      }
      return Formatted("\"{}\" no longer holds what its last recorded change wrote ({}): another "
                       "program has changed its slots since. Nothing was restored.",
                       {file, SlotsThatDiffer(DecodeSlotBlock(refusal.basis.wrote),
                                              DecodeSlotBlock(now),
                                              SlotDifferenceWords::kHoldsNot)});
    case Kind::kNoRecord: break;
  }
  return L"Nothing was restored.";
}

namespace {

// The file's records (as `kept` goes on reading them) and names, and what it holds now (as the
// caller knows it, or read). The records live until the next read with `kept`.
struct UndoBasis {
  // Points into the KeptJournal that was read and owns nothing, so that object must outlive the
  // basis. `now` holds its own values.
  const JournalContents* contents = nullptr;
  GameFileNow now;
};

// `nothing` ends a failure's words: "Nothing was undone."
Expected<UndoBasis, UndoFailure> ReadUndoBasis(const GamePath& path, const SlotJournal& journal,
                                               KeptJournal& kept,
                                               const std::optional<SlotExpectation>& known,
                                               const LockWaiting& waiting,
                                               std::wstring_view nothing) {
  // A journal that does not exist yet is no failure: Read gives empty contents, and it is left to
  // the plan to find no record.
  auto contents = journal.Read(kept, waiting);
  if (!contents) {
    // Both `refusal` and `file` stay empty for a journal failure, which sets it apart from a
    // refusal and from a failure of the game file.
    return Fail(UndoFailure{
        Formatted("Cannot read the journal: {}. {}", {contents.error().message, nothing}), {},
        {}});
  }
  auto names = JournalNamesOf(path, (*contents)->records);
  if (!names) {
    return Fail(UndoFailure{Formatted("{}. {}", {names.error().message, nothing}), {}, {}});
  }
  UndoBasis basis;
  basis.contents = *contents;
  basis.now.file = std::move(*names);
  if (known) {
    // Replaces the identity that JournalNamesOf looked up, so that identity and bytes come from
    // the same moment. Mixing a fresh identity with older bytes could hide that the file was
    // replaced since the caller read it.
    basis.now.file.identity = known->identity;
    basis.now.bytes = known->bytes;
  } else {
    auto read = ReadSlotFile(path, waiting);
    // The whole FileError goes along in `file`, so the caller can see that the game file failed
    // and not the journal.
    if (!read) return Fail(UndoFailure{read.error().message, {}, read.error()});
    basis.now.file.identity = read->identity;
    basis.now.bytes = read->bytes;
  }
  return basis;
}

// The change of an undo or a restore failed. Another program changed the file between the plan
// and the lock: a refusal like the plan's own (`newest` the record whose bytes were expected),
// with nothing written, in the words `refusalText` gives; `file` keeps the write's own words for
// a caller that shows them.
template <typename RefusalText>
UndoFailure ChangeFailure(const FileError& error, const JournalRecord& newest,
                          const SlotBytes& now, RefusalText refusalText) {
  using Cause = FileError::Cause;
  if (error.cause == Cause::kSlotsChanged || error.cause == Cause::kReplaced) {
    UndoRefusal refusal{error.cause == Cause::kReplaced ? UndoRefusal::Kind::kNotSameFile
                                                        : UndoRefusal::Kind::kBytesChanged,
                        newest};
    // The bytes found under the lock are newer than `now`, so they are preferred for the message;
    // `now` serves when the error carries no slots.
    const SlotBytes found =
        error.slotsChanged ? EncodeSlotBlock(error.slotsChanged->second) : now;
    return UndoFailure{refusalText(refusal, found), refusal, error};
  }
  return UndoFailure{error.message, {}, error};
}

// Names every slot, even those that would not change, so that an undo or restore puts back the
// whole block.
SlotChanges AllSlots(const SlotBytes& bytes) {
  const SlotBlock block = DecodeSlotBlock(bytes);
  SlotChanges changes;
  for (size_t i = 0; i < changes.size(); ++i) changes[i] = block.slots[i];
  return changes;
}

}  // namespace

Expected<UndoDone, UndoFailure> UndoLastChange(const GamePath& path, const SlotJournal& journal,
                                               const std::optional<SlotExpectation>& known,
                                               bool refuseOtherKinds, const LockWaiting& waiting,
                                               JournalRecord::Maker maker) {
  // An empty KeptJournal makes this read the whole journal. It may end with this call, because
  // UndoDone holds its own record and damage list.
  KeptJournal fresh;
  return UndoLastChange(path, journal, fresh, known, refuseOtherKinds, waiting, maker);
}

Expected<UndoDone, UndoFailure> UndoLastChange(const GamePath& path, const SlotJournal& journal,
                                               KeptJournal& kept,
                                               const std::optional<SlotExpectation>& known,
                                               bool refuseOtherKinds, const LockWaiting& waiting,
                                               JournalRecord::Maker maker) {
  auto basis = ReadUndoBasis(path, journal, kept, known, waiting, L"Nothing was undone.");
  if (!basis) return Fail(basis.error());
  const JournalContents& contents = *basis->contents;
  const GameFileNow& now = basis->now;
  // For example, a change of a slot from 5 to 7 is recorded as found 5, wrote 7. Undoing it
  // expects 7 and writes 5, and is itself recorded as found 7, wrote 5, so the next undo expects 5
  // and writes 7: a redo.
  auto plan = PlanUndo(contents.records, now);
  if (!plan) {
    std::wstring message = UndoRefusalText(plan.error(), path, now.bytes);
    if (plan.error().kind == UndoRefusal::Kind::kNoRecord && contents.readInPart) {
      // What lies between the start and the end of an overlong file was not read.
      message = Formatted("The part of the journal that could be read holds no change of \"{}\" "
                          "that can be undone: a journal file is longer than the journal ever "
                          "grows, and only its start and its end were read. Nothing was undone.",
                          {PathForDisplay(path)});
    }
    return Fail(UndoFailure{std::move(message), plan.error(), {}});
  }
  // Worked out from the same records and file state as the plan, before this undo adds a record of
  // its own.
  const RecordRole role = NextUndoRole(contents.records, now).value_or(RecordRole::kUndo);
  // Copied before the change: the records live only until the next read with `kept`.
  std::vector<JournalDamage> damage = contents.damage;
  // The expected bytes are the plan's, tied to the identity of the snapshot; ChangeSlots checks
  // them again at the write, which closes the gap since the unlocked read.
  JournaledChange how{JournalRecord::Kind::kUndo, SlotExpectation{now.file.identity, plan->expect},
                      refuseOtherKinds, waiting};
  how.maker = maker;
  auto changed = ChangeSlotsJournaled(path, AllSlots(plan->write), journal, how);
  if (!changed) {
    return Fail(ChangeFailure(changed.error(), plan->basis, now.bytes,
                              [&](const UndoRefusal& refusal, const SlotBytes& found) {
                                return UndoRefusalText(refusal, path, found);
                              }));
  }
  return UndoDone{std::move(*changed), plan->basis, std::move(damage), role};
}

Expected<RestoreDone, UndoFailure> RestoreBefore(const GamePath& path, const SlotJournal& journal,
                                                 std::string_view id,
                                                 const std::optional<SlotExpectation>& known,
                                                 bool refuseOtherKinds, const LockWaiting& waiting,
                                                 JournalRecord::Maker maker) {
  // Restore may read the journal whole: it is no command the journal's size may not slow.
  KeptJournal fresh;
  auto basis = ReadUndoBasis(path, journal, fresh, known, waiting, L"Nothing was restored.");
  if (!basis) return Fail(basis.error());
  const GameFileNow& now = basis->now;
  // Binds the id, so that one function words both the plan's refusal and a refusal that arises at
  // the write.
  const auto words = [&](const UndoRefusal& refusal, const SlotBytes& found) {
    return RestoreRefusalText(refusal, path, found, id);
  };
  auto plan = PlanRestore(basis->contents->records, now, id);
  if (!plan) return Fail(UndoFailure{words(plan.error(), now.bytes), plan.error(), {}});
  // When the file holds 7 and the slots to put back are also 7, a write would only add a record
  // that changes nothing, and the next undo would then appear to do nothing.
  if (plan->write == plan->expect) {
    ChangeDone unchanged;
    unchanged.before = unchanged.after = DecodeSlotBlock(now.bytes);
    unchanged.identity = now.file.identity;
    return RestoreDone{unchanged, plan->basis, basis->contents->damage, false};
  }
  // Recorded as kWrite and not kUndo, so a following undo counts as an undo of the restore and not
  // as a redo.
  JournaledChange how{JournalRecord::Kind::kWrite, SlotExpectation{now.file.identity, plan->expect},
                      refuseOtherKinds, waiting};
  how.maker = maker;
  how.restore = true;
  auto changed = ChangeSlotsJournaled(path, AllSlots(plan->write), journal, how);
  // Passes `newest`, not `basis`: the file was expected to hold what its latest change wrote,
  // while `basis` is the record asked for, which may be much older.
  if (!changed) return Fail(ChangeFailure(changed.error(), plan->newest, now.bytes, words));
  return RestoreDone{std::move(*changed), plan->basis, basis->contents->damage, true};
}

std::optional<RecordRole> UndoOffered(const SlotJournal& journal, const GamePath& path,
                                      const SlotExpectation& known, const LockWaiting& waiting) {
  KeptJournal fresh;
  return UndoOffered(journal, fresh, path, known, waiting);
}

std::optional<RecordRole> UndoOffered(const SlotJournal& journal, KeptJournal& kept,
                                      const GamePath& path, const SlotExpectation& known,
                                      const LockWaiting& waiting) {
  // The closing words are empty because the message is never shown: each failure becomes nullopt
  // below. Passing `known` also spares a read of the game file's slots.
  auto basis = ReadUndoBasis(path, journal, kept, known, waiting, {});
  if (!basis) return std::nullopt;
  return NextUndoRole(basis->contents->records, basis->now);
}

}  // namespace brindlemark
