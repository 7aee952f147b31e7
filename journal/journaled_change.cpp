#include "journal/journaled_change.h"

#include "basics/decimal_text.h"
#include "basics/joined_text.h"

namespace brindlemark {

namespace {

FileError NotTheGame(const GamePath& path, const ProgramCheck& check) {
  FileError error{Formatted("\"{}\" is {} ({}): its 8 slot bytes are likely something else, so "
                            "nothing was written.",
                            {PathForDisplay(path), ProgramKindWords(check.kind), check.found})};
  error.cause = FileError::Cause::kNotTheGame;
  return error;
}

}  // namespace

ProgramCheck KindOf(const SlotFileRead& read) {
  return CheckProgramHeaders(read.head, read.identity.size);
}

std::wstring FileKindWarning(const GamePath& path, const ProgramCheck& check,
                             FileKindMoment moment) {
  if (check.kind == ProgramKind::kWindowsProgram) return {};
  if (moment == FileKindMoment::kChanged) {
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

Expected<ChangeDone, FileError> ChangeSlotsJournaled(
    const GamePath& path, const SlotChanges& changes,
    const Expected<SlotJournal, JournalFailure>& journal, const JournaledChange& how) {
  ChangeDone done;
  std::optional<JournalTicket> ticket;
  SlotChangeHooks hooks;
  hooks.beforeWrite = [&](const SlotChangeState& state) -> Expected<void, FileError> {
    done.identity = state.identity;
    done.kind = CheckProgramHeaders(state.head, state.identity.size);
    if (how.refuseOtherKinds && done.kind.kind != ProgramKind::kWindowsProgram) {
      return Fail(NotTheGame(path, done.kind));
    }
    if (!journal) {
      done.notJournaled = journal.error();
      return {};
    }
    auto added = journal->Append({how.kind, path, state.identity, state.found, state.toWrite},
                                 how.waiting);
    if (added) {
      ticket = std::move(*added);
    } else {
      done.notJournaled = added.error();  // the write goes ahead all the same
    }
    return {};
  };
  hooks.afterReadBack = [&](const SlotChangeState&) {
    // A record left incomplete is still undone while the file holds its new bytes, so a
    // failure here costs nothing the player needs to hear about.
    if (ticket) (void)journal->MarkComplete(*ticket, how.waiting);
  };
  hooks.waiting = how.waiting;
  auto changed = ChangeSlots(path, changes, hooks, how.expected, &done.before);
  if (!changed) return Fail(changed.error());
  done.after = *changed;
  return done;
}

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
      if (!refusal.basis.complete) {
        return Formatted("The last change of \"{}\" was never confirmed (the program that made it "
                         "ended before it read the slots back), and the file holds neither the "
                         "slots it found nor the ones it wrote. Nothing was undone.",
                         {file});
      }
      return Formatted("\"{}\" no longer holds what its last change wrote ({}): another program "
                       "has changed its slots since. Nothing was undone.",
                       {file, SlotsThatDiffer(DecodeSlotBlock(refusal.basis.wrote),
                                              DecodeSlotBlock(now),
                                              SlotDifferenceWords::kHoldsNot)});
    case Kind::kNotSameFile:
      return Formatted("\"{}\" is not the file that its last change wrote: another file has been "
                       "put at its path since, or its length has changed. Nothing was undone.",
                       {file});
  }
  return L"Nothing was undone.";
}

namespace {

// The journal's records as `kept` goes on reading them.
Expected<const JournalContents*, UndoFailure> ReadJournal(const SlotJournal& journal,
                                                          KeptJournal& kept,
                                                          const LockWaiting& waiting) {
  auto contents = journal.Read(kept, waiting);
  if (!contents) {
    return Fail(UndoFailure{
        Formatted("Cannot read the journal: {}. Nothing was undone.", {contents.error().message}),
        {}, {}});
  }
  return *contents;
}

// The file's names as the records find it, and what it holds now (as the caller knows it, or
// read).
Expected<GameFileNow, UndoFailure> FileNow(const GamePath& path, const JournalContents& contents,
                                           const std::optional<SlotExpectation>& known,
                                           const LockWaiting& waiting) {
  auto names = JournalNamesOf(path, contents.records);
  if (!names) {
    return Fail(UndoFailure{Formatted("{}. Nothing was undone.", {names.error().message}), {}, {}});
  }
  GameFileNow now;
  now.file = std::move(*names);
  if (known) {
    now.file.identity = known->identity;
    now.bytes = known->bytes;
  } else {
    auto read = ReadSlotFile(path, waiting);
    if (!read) return Fail(UndoFailure{read.error().message, {}, read.error()});
    now.file.identity = read->identity;
    now.bytes = read->bytes;
  }
  return now;
}

}  // namespace

Expected<UndoDone, UndoFailure> UndoLastChange(const GamePath& path, const SlotJournal& journal,
                                               const std::optional<SlotExpectation>& known,
                                               bool refuseOtherKinds, const LockWaiting& waiting) {
  KeptJournal fresh;
  return UndoLastChange(path, journal, fresh, known, refuseOtherKinds, waiting);
}

Expected<UndoDone, UndoFailure> UndoLastChange(const GamePath& path, const SlotJournal& journal,
                                               KeptJournal& kept,
                                               const std::optional<SlotExpectation>& known,
                                               bool refuseOtherKinds, const LockWaiting& waiting) {
  auto read = ReadJournal(journal, kept, waiting);
  if (!read) return Fail(read.error());
  const JournalContents& contents = **read;
  auto found = FileNow(path, contents, known, waiting);
  if (!found) return Fail(found.error());
  const GameFileNow& now = *found;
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
  const RecordRole role = NextUndoRole(contents.records, now).value_or(RecordRole::kUndo);
  std::vector<JournalDamage> damage = contents.damage;
  const SlotBlock restored = DecodeSlotBlock(plan->write);
  SlotChanges changes;
  for (size_t i = 0; i < changes.size(); ++i) changes[i] = restored.slots[i];
  const JournaledChange how{JournalRecord::Kind::kUndo,
                            SlotExpectation{now.file.identity, plan->expect}, refuseOtherKinds,
                            waiting};
  auto changed = ChangeSlotsJournaled(path, changes, journal, how);
  if (!changed) {
    // Another program changed the file between the plan and the lock: a refusal like the plan's
    // own, with nothing written; `file` keeps the write's own words for a caller that shows them.
    using Cause = FileError::Cause;
    const Cause cause = changed.error().cause;
    if (cause == Cause::kSlotsChanged || cause == Cause::kReplaced) {
      UndoRefusal refusal{cause == Cause::kReplaced ? UndoRefusal::Kind::kNotSameFile
                                                    : UndoRefusal::Kind::kBytesChanged,
                          plan->basis};
      const SlotBytes bytesFound = changed.error().slotsChanged
                                       ? EncodeSlotBlock(changed.error().slotsChanged->second)
                                       : now.bytes;
      return Fail(UndoFailure{UndoRefusalText(refusal, path, bytesFound), refusal, changed.error()});
    }
    return Fail(UndoFailure{changed.error().message, {}, changed.error()});
  }
  return UndoDone{std::move(*changed), plan->basis, std::move(damage), role};
}

std::optional<RecordRole> UndoOffered(const SlotJournal& journal, const GamePath& path,
                                      const SlotExpectation& known, const LockWaiting& waiting) {
  KeptJournal fresh;
  return UndoOffered(journal, fresh, path, known, waiting);
}

std::optional<RecordRole> UndoOffered(const SlotJournal& journal, KeptJournal& kept,
                                      const GamePath& path, const SlotExpectation& known,
                                      const LockWaiting& waiting) {
  auto read = ReadJournal(journal, kept, waiting);
  if (!read) return std::nullopt;
  auto now = FileNow(path, **read, known, waiting);
  if (!now) return std::nullopt;
  return NextUndoRole((*read)->records, *now);
}

}  // namespace brindlemark
