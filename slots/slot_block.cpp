#include "slots/slot_block.h"

#include "basics/decimal_text.h"
#include "basics/joined_text.h"
#include "slots/game_file.h"
#include "slots/program_header.h"
#include "slots/system_error.h"

namespace brindlemark {

// Each slot takes two bytes, low byte first: 1254 is 0x04E6 and is stored as E6 04.
// DecodeSlotBlock must mirror this, since the bytes are what gets written and compared.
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

std::wstring SlotsThatDiffer(const SlotBlock& earlier, const SlotBlock& now,
                             SlotDifferenceWords words) {
  const bool fromTo = words == SlotDifferenceWords::kFromTo;
  std::wstring list;
  for (size_t i = 0; i < earlier.slots.size(); ++i) {
    if (earlier.slots[i] == now.slots[i]) continue;
    const DecimalDigits was(earlier.slots[i]);
    const DecimalDigits is(now.slots[i]);
    AppendJoined(list, {list.empty() ? L"" : fromTo ? L", " : L"; ", L"slot ",
                        DecimalDigits(i + 1), fromTo ? L" from " : L" holds ",
                        fromTo ? was : is, fromTo ? L" to " : L", not ", fromTo ? is : was});
  }
  return list;
}

namespace {

using Kind = SystemFailure::Kind;
using Cause = FileError::Cause;

constexpr ByteRange kBlockRange{SlotBlockOffset, kSlotBlockSize};
// Most programs' headers fit in their first page.
constexpr std::size_t kFirstHeadBytes = 4096;

// Begins with a space because MayBeWritten appends it to a finished sentence.
constexpr wchar_t kMayBeWritten[] =
    L" The new values may be on the disk already: read the file again to see what it holds.";

// There is no default case, so a compiler can warn when a new SystemTrouble is not mapped here;
// whatever has no cause of its own becomes kOther.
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

// A failure in words: `pattern` with the path as the user typed it for its first "{}" and `more`
// for its second.
FileError AboutPath(const char* pattern, const GamePath& path, std::wstring_view more = {},
                    Cause cause = Cause::kOther, unsigned long code = 0) {
  FileError error{Formatted(pattern, {PathForDisplay(path), more})};
  error.cause = cause;
  error.systemCode = code;
  return error;
}

// A system call failed: `what` says what, with the path, then the system's reason.
FileError Reason(const char* what, const GamePath& path, const SystemFailure& failure) {
  // Keeps the raw code beside the mapped cause, so a caller can still tell apart failures that
  // share a cause.
  return AboutPath(what, path, SystemErrorText(failure.code), CauseOf(failure.code), failure.code);
}

FileError OpenError(const GamePath& path, const SystemFailure& failure, bool forReading) {
  switch (failure.kind) {
    case Kind::kFolder: return AboutPath("\"{}\" is a folder, not a file.", path);
    case Kind::kNotAFile:
      return AboutPath("\"{}\" is {}, not a file; it was not opened.", path, failure.what);
    case Kind::kDevice:
      return AboutPath("\"{}\" names a device, not a file; it was not opened.", path);
    case Kind::kBusy:
      return AboutPath(forReading ? "\"{}\" is being changed by another program, which has held "
                                    "its lock for 5 seconds; it was not read."
                                  : "\"{}\" is in use by another program, which has held its lock "
                                    "for 5 seconds; it was not changed.",
                       path, {}, Cause::kLocked, failure.code);
    case Kind::kReadOnlyMedium:
      return AboutPath("Cannot open \"{}\" for writing {}: it lies on a disc, drive or mount that "
                       "cannot be written.",
                       path, SystemErrorText(failure.code), Cause::kReadOnlyMedium, failure.code);
    case Kind::kSystem:
    case Kind::kShortened:
    case Kind::kCutAfterCopy:
    case Kind::kUnflushed: break;
  }
  return Reason(forReading ? "Cannot open \"{}\" for reading {}."
                           : "Cannot open \"{}\" for writing {}.",
                path, failure);
}

FileError TooShort(const GamePath& path, std::uint64_t length) {
  FileError error{Formatted("\"{}\" is {} bytes long; the slot block needs {}.",
                            {PathForDisplay(path), DecimalDigits(length),
                             DecimalDigits(kSlotBlockEnd)})};
  // ChangeSlots looks at this field to tell a short file from other read failures.
  error.shortLength = length;
  return error;
}

// Another program cut the file short while we held it: say how long it is now.
FileError Shortened(const GameFile& file, const GamePath& path, bool mayBeWritten) {
  auto length = file.Length();
  FileError error =
      length ? AboutPath("\"{}\" was cut short by another program while its slots were being "
                         "changed; it is now {} bytes long. Nothing was written past its end.",
                         path, DecimalDigits(*length), Cause::kShortened)
             : AboutPath("\"{}\" was cut short by another program while its slots were being "
                         "changed. Nothing was written past its end.",
                         path, {}, Cause::kShortened);
  if (mayBeWritten) {
    error.message += L" Those of the new values that lie before its end may be in it.";
  }
  error.mayBeWritten = mayBeWritten;
  return error;
}

// The write went out, but what became of it is not known: the values may be on the disk.
FileError MayBeWritten(FileError error) {
  // Adds to the error instead of replacing it, so the cause and system code of the failed step
  // survive.
  error.message += kMayBeWritten;
  error.mayBeWritten = true;
  return error;
}

FileError NotFlushed(const GamePath& path, const SystemFailure& failure) {
  return MayBeWritten(
      Reason("Cannot flush the slot block of \"{}\" to the disk {}.", path, failure));
}

FileError ReadError(const GameFile& file, const GamePath& path, const SystemFailure& failure) {
  // Reads that come here happen before any write, hence false; the read-back in ChangeSlots
  // reports its own failures.
  if (failure.kind == Kind::kShortened) return Shortened(file, path, false);
  return Reason("Cannot read the slot block of \"{}\" {}.", path, failure);
}

// The file and its block under the lock, as they are now.
Expected<SlotFileRead, FileError> ReadLocked(const GameFile& file, const GamePath& path) {
  auto identity = file.Identity();
  if (!identity) {
    return Fail(Reason("Cannot tell which file \"{}\" is {}.", path, identity.error()));
  }
  // Its length as the identity gives it, under the lock: the same as asking once more.
  if (identity->size < kSlotBlockEnd) return Fail(TooShort(path, identity->size));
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

// Before anything is written: the path still names the file that was read, and its slots are
// still what was read or last written there.
Expected<void, FileError> CheckExpected(const SlotExpectation& expected, const SlotFileRead& now,
                                        const GamePath& path) {
  if (!SameFile(expected.identity, now.identity)) {
    return Fail(AboutPath("\"{}\" is not the file that was read: another file has been put at its "
                          "path since.",
                          path, {}, Cause::kReplaced));
  }
  if (expected.bytes != now.bytes) {
    const SlotBlock was = DecodeSlotBlock(expected.bytes);
    FileError error = AboutPath("\"{}\" was changed by another program since its slots were read: "
                                "{}.",
                                path, SlotsThatDiffer(was, now.block, SlotDifferenceWords::kFromTo), Cause::kSlotsChanged);
    error.slotsChanged = std::pair{was, now.block};
    return Fail(error);
  }
  return {};
}

}  // namespace

Expected<SlotFileRead, FileError> ReadSlotFile(const GamePath& path, const LockWaiting& waiting) {
  auto file = GameFile::Open(path, GameFile::Access::Read, kBlockRange, waiting);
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
  auto file = GameFile::Open(path, GameFile::Access::Change, kBlockRange, hooks.waiting);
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
  if (auto written = file->WriteAt(SlotBlockOffset, bytes, hooks.viewMapped); !written) {
    // Whatever the system said, a file whose length changed under the write was cut.
    if (written.error().kind == Kind::kCutAfterCopy) return Fail(Shortened(*file, path, true));
    auto length = file->Length();
    if (written.error().kind == Kind::kShortened || (length && *length != now->identity.size)) {
      return Fail(Shortened(*file, path, false));
    }
    if (written.error().kind == Kind::kUnflushed) return Fail(NotFlushed(path, written.error()));
    FileError error = Reason("Cannot write the slot block into \"{}\" {}.", path, written.error());
    // The file was opened for writing: a refusal now is not about the user's rights.
    if (error.cause == Cause::kRefused) error.cause = Cause::kOther;
    return Fail(error);
  }
  if (auto flushed = file->Flush(); !flushed) return Fail(NotFlushed(path, flushed.error()));
  SlotBytes check{};
  if (auto read = file->ReadAt(SlotBlockOffset, check); !read) {
    if (read.error().kind == Kind::kShortened) return Fail(Shortened(*file, path, true));
    return Fail(
        MayBeWritten(Reason("Cannot read back the slot block of \"{}\" {}.", path, read.error())));
  }
  if (check != bytes) {
    return Fail(MayBeWritten(
        AboutPath("The slot block read back from \"{}\" differs from what was written.", path)));
  }
  if (hooks.afterReadBack) hooks.afterReadBack(state);
  auto still = file->StillAt(path);
  if (!still) {
    // Not a cause of its own: the caller can only say that the values may be on the disk.
    return Fail(MayBeWritten(AboutPath("Cannot check that \"{}\" is still the file that was "
                                       "changed {}.",
                                       path, SystemErrorText(still.error().code))));
  }
  if (!*still) {
    return Fail(AboutPath("\"{}\" was replaced by another file while its slots were being "
                          "changed: the new values went into the file that was replaced, which "
                          "is no longer at that path; the file now at that path was not changed.",
                          path, {}, Cause::kWrittenToReplaced));
  }
  return block;
}

Expected<void, FileError> WriteSlotBlock(const GamePath& path, const SlotBlock& block,
                                         const std::optional<SlotExpectation>& expected) {
  SlotChanges all;
  // Sets every slot, so nothing of the found block is kept. Without `expected`, changes made by
  // others since the caller's read are overwritten.
  for (size_t i = 0; i < all.size(); ++i) all[i] = block.slots[i];
  auto changed = ChangeSlots(path, all, {}, expected);
  if (!changed) return Fail(changed.error());
  return {};
}

}  // namespace brindlemark
