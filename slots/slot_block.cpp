#include "slots/slot_block.h"

#include "basics/decimal_text.h"
#include "slots/game_file.h"
#include "slots/program_header.h"
#include "slots/system_error.h"

namespace brindlemark {

SlotBytes EncodeSlotBlock(const SlotBlock& block) {
  SlotBytes bytes{};
  for (size_t i = 0; i < block.slots.size(); ++i) {
    auto value = static_cast<std::uint16_t>(block.slots[i]);
    bytes[2 * i] = static_cast<std::uint8_t>(value & 0xFFu);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
  }
  return bytes;
}

SlotBlock DecodeSlotBlock(const SlotBytes& bytes) {
  SlotBlock block;
  for (size_t i = 0; i < block.slots.size(); ++i) {
    auto value = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    block.slots[i] = static_cast<TeamId>(value);
  }
  return block;
}

namespace {

using Kind = SystemFailure::Kind;
using Cause = FileError::Cause;

constexpr ByteRange kBlockRange{SlotBlockOffset, kSlotBlockSize};
static_assert(kFileHeadBytes == kProgramHeadBytes && kFileHeadBytes < SlotBlockOffset);
// Most programs' headers fit in their first page.
constexpr std::size_t kFirstHeadBytes = 4096;

constexpr wchar_t kMayBeWritten[] =
    L" The new values may be on the disk already: read the file again to see what it holds.";

std::wstring Quoted(const GamePath& path) { return L"\"" + PathForDisplay(path) + L"\""; }

Cause CauseOf(unsigned long code) {
  switch (TroubleOf(code)) {
    case SystemTrouble::kMissing: return Cause::kMissing;
    case SystemTrouble::kHeld: return Cause::kHeld;
    case SystemTrouble::kRefused: return Cause::kRefused;
    case SystemTrouble::kReadOnlyMedium: return Cause::kReadOnlyMedium;
    case SystemTrouble::kDiskFull: return Cause::kDiskFull;
    case SystemTrouble::kOther: break;
  }
  return Cause::kOther;
}

FileError WithCause(std::wstring message, Cause cause, unsigned long code = 0) {
  FileError error{std::move(message)};
  error.cause = cause;
  error.systemCode = code;
  return error;
}

// `what` failed, for the system's reason: one sentence.
FileError Reason(std::wstring what, const SystemFailure& failure) {
  return WithCause(std::move(what) + L" " + SystemErrorText(failure.code) + L".",
                   CauseOf(failure.code), failure.code);
}

FileError OpenError(const GamePath& path, const SystemFailure& failure, bool forReading) {
  switch (failure.kind) {
    case Kind::kFolder: return {Quoted(path) + L" is a folder, not a file."};
    case Kind::kNotAFile:
      return {Quoted(path) + L" is " + failure.what + L", not a file; it was not opened."};
    case Kind::kDevice:
      return {Quoted(path) + L" names a device, not a file; it was not opened."};
    case Kind::kBusy:
      return WithCause(Quoted(path) + (forReading ? L" is being changed" : L" is in use") +
                           L" by another program, which has held its lock for 5 seconds; it "
                           L"was not " + (forReading ? L"read." : L"changed."),
                       Cause::kHeld, failure.code);
    case Kind::kReadOnlyMedium:
      return WithCause(L"Cannot open " + Quoted(path) + L" for writing " +
                           SystemErrorText(failure.code) +
                           L": it lies on a disc, drive or mount that cannot be written.",
                       Cause::kReadOnlyMedium, failure.code);
    case Kind::kSystem:
    case Kind::kShortened:
    case Kind::kUnflushed: break;
  }
  return Reason(L"Cannot open " + Quoted(path) + (forReading ? L" for reading" : L" for writing"),
                failure);
}

FileError TooShort(const GamePath& path, std::uint64_t length) {
  FileError error{Quoted(path) + L" is " + DecimalText(length) +
                  L" bytes long; the slot block needs " + DecimalText(kSlotBlockEnd) + L"."};
  error.shortLength = length;
  return error;
}

// The block must lie wholly inside the file: nothing is read from, or written past, its end.
Expected<void, FileError> CheckLength(const GameFile& file, const GamePath& path) {
  auto length = file.Length();
  if (!length) return Fail(Reason(L"Cannot read the length of " + Quoted(path), length.error()));
  if (*length < kSlotBlockEnd) return Fail(TooShort(path, *length));
  return {};
}

// Another program cut the file short while we held it: say how long it is now.
FileError Shortened(const GameFile& file, const GamePath& path, bool mayBeWritten) {
  auto length = file.Length();
  std::wstring message = Quoted(path) + L" was cut short by another program while its slots " +
                         L"were being changed";
  if (length) message += L"; it is now " + DecimalText(*length) + L" bytes long";
  message += L". Nothing was written past its end.";
  FileError error{std::move(message), mayBeWritten};
  error.cause = Cause::kShortened;
  return error;
}

FileError NotFlushed(const GamePath& path, const SystemFailure& failure) {
  FileError error =
      Reason(L"Cannot flush the slot block of " + Quoted(path) + L" to the disk", failure);
  error.message += kMayBeWritten;
  error.mayBeWritten = true;
  return error;
}

FileError ReadError(const GameFile& file, const GamePath& path, const SystemFailure& failure) {
  if (failure.kind == Kind::kShortened) return Shortened(file, path, false);
  return Reason(L"Cannot read the slot block of " + Quoted(path), failure);
}

// The file and its block under the lock, as they are now.
Expected<SlotFileRead, FileError> ReadLocked(const GameFile& file, const GamePath& path) {
  auto identity = file.Identity();
  if (!identity) {
    return Fail(Reason(L"Cannot tell which file " + Quoted(path) + L" is", identity.error()));
  }
  if (auto fits = CheckLength(file, path); !fits) return Fail(fits.error());
  SlotFileRead read;
  read.identity = *identity;
  if (auto got = file.ReadAt(SlotBlockOffset, read.bytes); !got) {
    return Fail(ReadError(file, path, got.error()));
  }
  // The file's first page, and more only as far as its headers say they reach.
  for (std::size_t want = kFirstHeadBytes; want > read.head.size();
       want = ProgramHeadersEnd(read.head)) {
    const std::size_t had = read.head.size();
    read.head.resize(want);
    if (auto got = file.ReadAt(had, std::span(read.head).subspan(had)); !got) {
      return Fail(ReadError(file, path, got.error()));
    }
  }
  read.block = DecodeSlotBlock(read.bytes);
  return read;
}

// "slot 2 from 121 to 222, slot 4 from 192 to 100"
std::wstring SlotsThatDiffer(const SlotBlock& expected, const SlotBlock& found) {
  std::wstring list;
  for (size_t i = 0; i < expected.slots.size(); ++i) {
    if (expected.slots[i] == found.slots[i]) continue;
    if (!list.empty()) list += L", ";
    list += L"slot " + DecimalText(i + 1) + L" from " + TeamIdToText(expected.slots[i]) +
            L" to " + TeamIdToText(found.slots[i]);
  }
  return list;
}

// Before anything is written: the path still names the file that was read, and its slots are
// still what was read or last written there.
Expected<void, FileError> CheckExpected(const SlotExpectation& expected, const SlotFileRead& now,
                                        const GamePath& path) {
  if (!SameFile(expected.identity, now.identity)) {
    return Fail(WithCause(Quoted(path) + L" is not the file that was read: another file has " +
                              L"been put at its path since.",
                          Cause::kReplaced));
  }
  if (expected.bytes != now.bytes) {
    const SlotBlock was = DecodeSlotBlock(expected.bytes);
    FileError error = WithCause(Quoted(path) + L" was changed by another program since its " +
                                    L"slots were read: " + SlotsThatDiffer(was, now.block) + L".",
                                Cause::kSlotsChanged);
    error.slotsChanged = std::pair{was, now.block};
    return Fail(error);
  }
  return {};
}

}  // namespace

Expected<SlotFileRead, FileError> ReadSlotFile(const GamePath& path) {
  auto file = GameFile::Open(path, GameFile::Access::Read, kBlockRange);
  if (!file) return Fail(OpenError(path, file.error(), true));
  return ReadLocked(*file, path);
}

Expected<SlotBlock, FileError> ReadSlotBlock(const GamePath& path) {
  auto read = ReadSlotFile(path);
  if (!read) return Fail(read.error());
  return read->block;
}

Expected<SlotBlock, FileError> ChangeSlots(const GamePath& path, const SlotChanges& changes,
                                           const SlotChangeHooks& hooks,
                                           const std::optional<SlotExpectation>& expected,
                                           SlotBlock* before) {
  auto file = GameFile::Open(path, GameFile::Access::Change, kBlockRange, hooks.whileWaiting);
  if (!file) return Fail(OpenError(path, file.error(), false));
  // Under the lock: what is checked and read here stays so until the file is closed, for
  // every program that respects the lock.
  auto now = ReadLocked(*file, path);
  if (!now) {
    // A file put at the path meanwhile is first of all another file, however long it is.
    if (expected && now.error().shortLength) {
      if (auto identity = file->Identity(); identity && !SameFile(expected->identity, *identity)) {
        return Fail(CheckExpected(*expected, SlotFileRead{{}, {}, *identity, {}}, path).error());
      }
    }
    return Fail(now.error());
  }
  if (expected) {
    if (auto holds = CheckExpected(*expected, *now, path); !holds) return Fail(holds.error());
  }
  SlotBlock block = now->block;
  if (before != nullptr) *before = block;
  for (size_t i = 0; i < block.slots.size(); ++i) {
    if (changes[i]) block.slots[i] = *changes[i];
  }
  const SlotChangeState state{path, now->identity, now->bytes, EncodeSlotBlock(block), now->head};
  if (hooks.beforeWrite) {
    if (auto go = hooks.beforeWrite(state); !go) return Fail(go.error());
  }

  const SlotBytes& bytes = state.toWrite;
  if (auto written = file->WriteAt(SlotBlockOffset, bytes); !written) {
    if (written.error().kind == Kind::kShortened) return Fail(Shortened(*file, path, false));
    if (written.error().kind == Kind::kUnflushed) return Fail(NotFlushed(path, written.error()));
    return Fail(Reason(L"Cannot write the slot block into " + Quoted(path), written.error()));
  }
  if (auto flushed = file->Flush(); !flushed) return Fail(NotFlushed(path, flushed.error()));
  SlotBytes check{};
  if (auto read = file->ReadAt(SlotBlockOffset, check); !read) {
    if (read.error().kind == Kind::kShortened) return Fail(Shortened(*file, path, true));
    FileError error =
        Reason(L"Cannot read back the slot block of " + Quoted(path), read.error());
    error.message += kMayBeWritten;
    error.mayBeWritten = true;
    return Fail(error);
  }
  if (check != bytes) {
    return Fail(FileError{L"The slot block read back from " + Quoted(path) +
                              L" differs from what was written." + kMayBeWritten,
                          true});
  }
  if (hooks.afterReadBack) hooks.afterReadBack(state);
  auto still = file->StillAt(path);
  if (!still) {
    return Fail(FileError{L"Cannot check that " + Quoted(path) +
                              L" is still the file that was changed " +
                              SystemErrorText(still.error().code) + L"." + kMayBeWritten,
                          true});
  }
  if (!*still) {
    return Fail(WithCause(Quoted(path) + L" was replaced by another file while its slots " +
                              L"were being changed: the new values went into the file that " +
                              L"was replaced, which is no longer at that path; the file now " +
                              L"at that path was not changed.",
                          Cause::kWrittenToReplaced));
  }
  return block;
}

Expected<void, FileError> WriteSlotBlock(const GamePath& path, const SlotBlock& block,
                                         const std::optional<SlotExpectation>& expected) {
  SlotChanges all;
  for (size_t i = 0; i < all.size(); ++i) all[i] = block.slots[i];
  auto changed = ChangeSlots(path, all, {}, expected);
  if (!changed) return Fail(changed.error());
  return {};
}

}  // namespace brindlemark
