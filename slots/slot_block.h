// The slot block: four little-endian TeamIds at a fixed offset of the game executable, and the
// only code that reads or writes the game file.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "basics/expected.h"
#include "slots/game_path.h"
#include "slots/team_id.h"

namespace brindlemark {

inline constexpr std::uint64_t SlotBlockOffset = 18507796;  // 0x11A6814
inline constexpr std::uint64_t kSlotBlockSize = 8;
inline constexpr std::uint64_t kSlotBlockEnd = SlotBlockOffset + kSlotBlockSize;  // 18507804

struct SlotBlock {
  std::array<TeamId, 4> slots{};  // slots 1 to 4
  friend bool operator==(const SlotBlock&, const SlotBlock&) = default;
};

using SlotBytes = std::array<std::uint8_t, kSlotBlockSize>;

SlotBytes EncodeSlotBlock(const SlotBlock& block);
SlotBlock DecodeSlotBlock(const SlotBytes& bytes);

// Why a file operation failed, in words for the user: what went wrong and what the system said.
struct FileError {
  FileError() = default;
  FileError(std::wstring text, bool mayBe = false)
      : message(std::move(text)), mayBeWritten(mayBe) {}

  std::wstring message;
  // The new values may be on the disk already (the write went out, but its flush or check
  // failed): reading the file again shows what it holds.
  bool mayBeWritten = false;
  // For a caller that words its own report: the system's error code when a system call failed
  // (0 otherwise), and the file's length when it is too short to hold the block.
  unsigned long systemCode = 0;
  std::optional<std::uint64_t> shortLength;
};

// Never creates a file and never changes its length: a missing path, a folder, a FIFO or
// device, or a file shorter than kSlotBlockEnd bytes fails with its reason. Reading shares the
// file with other programs.
Expected<SlotBlock, FileError> ReadSlotBlock(const GamePath& path);

// The slots to change: a value for each slot named, nothing for a slot that keeps its value.
using SlotChanges = std::array<std::optional<TeamId>, 4>;

// Points inside ChangeSlots where a test acts as another program would at that moment.
struct SlotChangeHooks {
  std::function<void()> whileWaiting;  // the file's lock is taken; we start waiting for it
  std::function<void()> beforeWrite;   // locked, length checked, block read; nothing written
};

// One read-modify-write of the block under one open: take the file with no other writer
// (Windows: the share mode; POSIX: an exclusive lock), check its length, read the block,
// change only the named slots, write them in place, flush, read back, close. Never creates or
// grows the file and never touches a byte outside the block. Gives the block now on the disk;
// succeeds only when those bytes are on the disk in the file that the path names. `before`,
// when given, receives the block as it was read under the lock, before the change.
Expected<SlotBlock, FileError> ChangeSlots(const GamePath& path, const SlotChanges& changes,
                                           const SlotChangeHooks& hooks = {},
                                           SlotBlock* before = nullptr);

// ChangeSlots with all four slots named: what the editor's Save writes.
Expected<void, FileError> WriteSlotBlock(const GamePath& path, const SlotBlock& block);

}  // namespace brindlemark
