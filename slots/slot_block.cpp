#include "slots/slot_block.h"

#include "basics/decimal_text.h"
#include "slots/game_file.h"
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

constexpr wchar_t kMayBeWritten[] =
    L" The new values may be on the disk already: read the file again to see what it holds.";

std::wstring Quoted(const GamePath& path) { return L"\"" + PathForDisplay(path) + L"\""; }

FileError OpenError(const GamePath& path, const SystemFailure& failure,
                    std::wstring_view purpose) {
  switch (failure.kind) {
    case Kind::kFolder: return {Quoted(path) + L" is a folder, not a file."};
    case Kind::kNotAFile:
      return {Quoted(path) + L" is " + failure.what + L", not a file; it was not opened."};
    case Kind::kDevice:
      return {Quoted(path) + L" names a device, not a file; it was not opened."};
    case Kind::kBusy:
      return {Quoted(path) + L" is being changed by another program, which has held its lock " +
              L"for 5 seconds; it was not " + (purpose == L"for reading" ? L"read." : L"changed.")};
    case Kind::kSystem:
    case Kind::kShortened: break;
  }
  FileError error{L"Cannot open " + Quoted(path) + L" " + std::wstring(purpose) + L": " +
                  SystemErrorText(failure.code)};
  error.systemCode = failure.code;
  return error;
}

FileError Reason(std::wstring what, const SystemFailure& failure) {
  FileError error{std::move(what) + L": " + SystemErrorText(failure.code)};
  error.systemCode = failure.code;
  return error;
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
  return {std::move(message), mayBeWritten};
}

}  // namespace

Expected<SlotBlock, FileError> ReadSlotBlock(const GamePath& path) {
  auto file = GameFile::Open(path, GameFile::Access::Read);
  if (!file) return Fail(OpenError(path, file.error(), L"for reading"));
  if (auto fits = CheckLength(*file, path); !fits) return Fail(fits.error());
  SlotBytes bytes{};
  if (auto read = file->ReadAt(SlotBlockOffset, bytes); !read) {
    if (read.error().kind == Kind::kShortened) return Fail(Shortened(*file, path, false));
    return Fail(Reason(L"Cannot read the slot block of " + Quoted(path), read.error()));
  }
  return DecodeSlotBlock(bytes);
}

Expected<SlotBlock, FileError> ChangeSlots(const GamePath& path, const SlotChanges& changes,
                                           const SlotChangeHooks& hooks, SlotBlock* before) {
  auto file = GameFile::Open(path, GameFile::Access::Change, hooks.whileWaiting);
  if (!file) return Fail(OpenError(path, file.error(), L"for writing"));
  // Under the lock: what is checked and read here stays so until the file is closed, for
  // every program that respects the lock.
  if (auto fits = CheckLength(*file, path); !fits) return Fail(fits.error());
  SlotBytes current{};
  if (auto read = file->ReadAt(SlotBlockOffset, current); !read) {
    if (read.error().kind == Kind::kShortened) return Fail(Shortened(*file, path, false));
    return Fail(Reason(L"Cannot read the slot block of " + Quoted(path), read.error()));
  }
  SlotBlock block = DecodeSlotBlock(current);
  if (before != nullptr) *before = block;
  for (size_t i = 0; i < block.slots.size(); ++i) {
    if (changes[i]) block.slots[i] = *changes[i];
  }
  if (hooks.beforeWrite) hooks.beforeWrite();

  const SlotBytes bytes = EncodeSlotBlock(block);
  if (auto written = file->WriteAt(SlotBlockOffset, bytes); !written) {
    if (written.error().kind == Kind::kShortened) return Fail(Shortened(*file, path, false));
    return Fail(Reason(L"Cannot write the slot block into " + Quoted(path), written.error()));
  }
  if (auto flushed = file->Flush(); !flushed) {
    FileError error = Reason(
        L"Cannot flush the slot block of " + Quoted(path) + L" to the disk", flushed.error());
    error.message += L".";
    error.message += kMayBeWritten;
    error.mayBeWritten = true;
    return Fail(error);
  }
  SlotBytes check{};
  if (auto read = file->ReadAt(SlotBlockOffset, check); !read) {
    if (read.error().kind == Kind::kShortened) return Fail(Shortened(*file, path, true));
    FileError error =
        Reason(L"Cannot read back the slot block of " + Quoted(path), read.error());
    error.message += L".";
    error.message += kMayBeWritten;
    error.mayBeWritten = true;
    return Fail(error);
  }
  if (check != bytes) {
    return Fail(FileError{L"The slot block read back from " + Quoted(path) +
                              L" differs from what was written." + kMayBeWritten,
                          true});
  }
  auto still = file->StillAt(path);
  if (!still) {
    return Fail(FileError{L"Cannot check that " + Quoted(path) +
                              L" is still the file that was changed: " +
                              SystemErrorText(still.error().code) + L"." + kMayBeWritten,
                          true});
  }
  if (!*still) {
    return Fail(FileError{Quoted(path) + L" was replaced by another file while its slots " +
                          L"were being changed: the new values went into the file that was " +
                          L"replaced, and the file now at that path was not changed."});
  }
  return block;
}

Expected<void, FileError> WriteSlotBlock(const GamePath& path, const SlotBlock& block) {
  SlotChanges all;
  for (size_t i = 0; i < all.size(); ++i) all[i] = block.slots[i];
  auto changed = ChangeSlots(path, all);
  if (!changed) return Fail(changed.error());
  return {};
}

}  // namespace brindlemark
