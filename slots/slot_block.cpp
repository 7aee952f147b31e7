#include "slots/slot_block.h"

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

std::wstring Quoted(const std::filesystem::path& path) {
  return L"\"" + PathForDisplay(path) + L"\"";
}

FileError OpenError(const std::filesystem::path& path, const SystemFailure& failure,
                    std::wstring_view purpose) {
  if (failure.isFolder) return {Quoted(path) + L" is a folder, not a file."};
  return {L"Cannot open " + Quoted(path) + L" " + std::wstring(purpose) + L": " +
          SystemErrorText(failure.code)};
}

FileError Reason(std::wstring what, const SystemFailure& failure) {
  return {std::move(what) + L": " + SystemErrorText(failure.code)};
}

// The block must lie wholly inside the file: nothing is read from, or written past, its end.
Expected<void, FileError> CheckLength(const GameFile& file, const std::filesystem::path& path) {
  auto length = file.Length();
  if (!length) return Fail(Reason(L"Cannot read the length of " + Quoted(path), length.error()));
  if (*length < kSlotBlockEnd) {
    return Fail(FileError{Quoted(path) + L" is " + std::to_wstring(*length) +
                                     L" bytes long; the slot block needs " +
                                     std::to_wstring(kSlotBlockEnd) + L"."});
  }
  return {};
}

}  // namespace

Expected<SlotBlock, FileError> ReadSlotBlock(const std::filesystem::path& path) {
  auto file = GameFile::Open(path, GameFile::Access::Read);
  if (!file) return Fail(OpenError(path, file.error(), L"for reading"));
  if (auto fits = CheckLength(*file, path); !fits) return Fail(fits.error());
  SlotBytes bytes{};
  if (auto read = file->ReadAt(SlotBlockOffset, bytes); !read) {
    return Fail(Reason(L"Cannot read the slot block of " + Quoted(path), read.error()));
  }
  return DecodeSlotBlock(bytes);
}

Expected<void, FileError> WriteSlotBlock(const std::filesystem::path& path,
                                              const SlotBlock& block) {
  auto file = GameFile::Open(path, GameFile::Access::ReadWrite);
  if (!file) return Fail(OpenError(path, file.error(), L"for writing"));
  if (auto fits = CheckLength(*file, path); !fits) return Fail(fits.error());
  const SlotBytes bytes = EncodeSlotBlock(block);
  if (auto written = file->WriteAt(SlotBlockOffset, bytes); !written) {
    return Fail(
        Reason(L"Cannot write the slot block into " + Quoted(path), written.error()));
  }
  if (auto flushed = file->Flush(); !flushed) {
    return Fail(
        Reason(L"Cannot flush the slot block of " + Quoted(path) + L" to the disk", flushed.error()));
  }
  SlotBytes check{};
  if (auto read = file->ReadAt(SlotBlockOffset, check); !read) {
    return Fail(
        Reason(L"Cannot read back the slot block of " + Quoted(path), read.error()));
  }
  if (check != bytes) {
    return Fail(FileError{L"The slot block read back from " + Quoted(path) +
                                     L" differs from what was written."});
  }
  return {};
}

}  // namespace brindlemark
