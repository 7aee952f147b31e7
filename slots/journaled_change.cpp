/*
 * Changes a game file's slots with a journal record made along the way, and undoes the last
 * recorded change. ChangeSlotsJournaled gives ChangeSlots two hooks that share its local state:
 * one judges the file and appends the record, the other marks that record complete. UndoLastChange
 * reads the journal, lets PlanUndo choose the bytes to restore, and sends them through
 * ChangeSlotsJournaled, so an undo is itself journaled. A journal that fails does not stop a
 * change, but an undo needs one it can read.
 */
#include "slots/journaled_change.h"

#include "basics/decimal_text.h"

namespace brindlemark {

namespace {

std::wstring Quoted(const GamePath& path) { return L"\"" + PathForDisplay(path) + L"\""; }

// "slot 1 holds 7, not 1254; slot 4 holds 100, not 192"
std::wstring SlotsNotAsWritten(const SlotBytes& wrote, const SlotBytes& now) {
  const SlotBlock was = DecodeSlotBlock(wrote);
  const SlotBlock is = DecodeSlotBlock(now);
  std::wstring list;
  for (size_t i = 0; i < was.slots.size(); ++i) {
    // Slots that agree are left out, so two equal blocks give an empty text.
    if (was.slots[i] == is.slots[i]) continue;
    if (!list.empty()) list += L"; ";
    list += L"slot " + DecimalText(i + 1) + L" holds " + TeamIdToText(is.slots[i]) + L", not " +
            TeamIdToText(was.slots[i]);
  }
  return list;
}

FileError NotTheGame(const GamePath& path, const ProgramCheck& check) {
  FileError error{Quoted(path) + L" is " + std::wstring(ProgramKindWords(check.kind)) + L" (" +
                  check.found + L"): its 8 slot bytes are likely something else, so nothing " +
                  L"was written."};
  // The cause lets a caller tell this refusal from other file errors without reading the message.
  error.cause = FileError::Cause::kNotTheGame;
  return error;
}

}  // namespace

// Works on the head and size that the read already brought, so the file is not opened again.
ProgramCheck KindOf(const SlotFileRead& read) {
  return CheckProgramHeaders(read.head, read.identity.size);
}

std::wstring FileKindWarning(const GamePath& path, const ProgramCheck& check) {
  // An empty text means there is nothing to warn of.
  if (check.kind == ProgramKind::kWindowsProgram) return {};
  return Quoted(path) + L" is " + std::wstring(ProgramKindWords(check.kind)) + L" (" +
         check.found + L"). It is likely not the game's pes2012.exe: saving would change 8 bytes " +
         L"(offsets " + DecimalText(SlotBlockOffset) + L" to " + DecimalText(kSlotBlockEnd - 1) +
         L") that are likely something else.";
}

Expected<ChangeDone, FileError> ChangeSlotsJournaled(
    const GamePath& path, const SlotChanges& changes,
    const Expected<SlotJournal, JournalFailure>& journal, const JournaledChange& how) {
  ChangeDone done;
  // Both hooks capture these locals by reference, so they must outlive the call of ChangeSlots.
  // The ticket stays empty when no record was appended.
  std::optional<JournalTicket> ticket;
  SlotChangeHooks hooks;
  hooks.beforeWrite = [&](const SlotChangeState& state) -> Expected<void, FileError> {
    done.identity = state.identity;
    done.kind = CheckProgramHeaders(state.head, state.identity.size);
    // The kind is stored before this test, so a change that is let through still reports it.
    // Refusing ahead of the append keeps a refused change out of the journal.
    if (how.refuseOtherKinds && done.kind.kind != ProgramKind::kWindowsProgram) {
      return Fail(NotTheGame(path, done.kind));
    }
    // An unusable journal is only noted in the result: returning success here lets the change go
    // on without a record.
    if (!journal) {
      done.notJournaled = journal.error();
      return {};
    }
    auto added = journal->Append({how.kind, path, state.identity, state.found, state.toWrite});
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
    if (ticket) (void)journal->MarkComplete(*ticket);
  };
  // On failure only the error goes back: what the hooks gathered in the result, the reason for a
  // missing record included, is dropped with it.
  auto changed = ChangeSlots(path, changes, hooks, how.expected, &done.before);
  if (!changed) return Fail(changed.error());
  done.after = *changed;
  return done;
}

std::wstring UndoRefusalText(const UndoRefusal& refusal, const GamePath& path,
                             const SlotBytes& now) {
  using Kind = UndoRefusal::Kind;
  switch (refusal.kind) {
    case Kind::kNoRecord:
      return L"The journal holds no change of " + Quoted(path) +
             L" that can be undone. Nothing was undone.";
    case Kind::kBytesChanged:
      // An incomplete record does not show that its bytes ever reached the file, so this text
      // makes no slot-by-slot comparison with them, unlike the one below.
      if (!refusal.basis.complete) {
        return L"The last change of " + Quoted(path) + L" was never confirmed (the program " +
               L"that made it ended before it read the slots back), and the file holds neither " +
               L"the slots it found nor the ones it wrote. Nothing was undone.";
      }
      return Quoted(path) + L" no longer holds what its last change wrote (" +
             SlotsNotAsWritten(refusal.basis.wrote, now) +
             L"): another program has changed its slots since. Nothing was undone.";
    case Kind::kNotSameFile:
      return Quoted(path) + L" is not the file that its last change wrote: another file has " +
             L"been put at its path since, or its length has changed. Nothing was undone.";
  }
  // Reached only by a value outside the enumerators, as each case above returns.
  return L"Nothing was undone.";
}

// The failure's second field is filled only when PlanUndo refuses, the third only when reading or
// changing the game file fails. With a journal that cannot be read or a path that cannot be put
// into it, both stay empty and the message says it all.
Expected<UndoDone, UndoFailure> UndoLastChange(const GamePath& path, const SlotJournal& journal,
                                               const std::optional<SlotExpectation>& known,
                                               bool refuseOtherKinds) {
  auto contents = journal.Read();
  if (!contents) {
    return Fail(UndoFailure{L"Cannot read the journal: " + contents.error().message +
                                L". Nothing was undone.",
                            {}, {}});
  }
  auto pathText = JournalPathOf(path);
  if (!pathText) {
    return Fail(UndoFailure{pathText.error().message + L". Nothing was undone.", {}, {}});
  }
  GameFileNow now;
  now.path = std::move(*pathText);
  // A caller that already knows the file's identity and bytes spares a read here; the plan and the
  // expectation for the write are then built on those.
  if (known) {
    now.identity = known->identity;
    now.bytes = known->bytes;
  } else {
    auto read = ReadSlotFile(path);
    if (!read) return Fail(UndoFailure{read.error().message, {}, read.error()});
    now.identity = read->identity;
    now.bytes = read->bytes;
  }
  auto plan = PlanUndo(contents->records, now);
  if (!plan) {
    return Fail(UndoFailure{UndoRefusalText(plan.error(), path, now.bytes), plan.error(), {}});
  }
  const SlotBlock restored = DecodeSlotBlock(plan->write);
  SlotChanges changes;
  // Every slot is set, also one that already holds the wanted value, so the request describes the
  // whole restored block.
  for (size_t i = 0; i < changes.size(); ++i) changes[i] = restored.slots[i];
  const JournaledChange how{JournalRecord::Kind::kUndo, SlotExpectation{now.identity, plan->expect},
                            refuseOtherKinds};
  // The plain journal converts to a temporary Expected, which lasts until the call returns.
  auto changed = ChangeSlotsJournaled(path, changes, journal, how);
  if (!changed) return Fail(UndoFailure{changed.error().message, {}, changed.error()});
  // Damage found in the journal does not prevent an undo; it is handed back beside the result.
  return UndoDone{std::move(*changed), plan->basis, std::move(contents->damage)};
}

}  // namespace brindlemark
