// The slot block: four little-endian TeamIds at a fixed offset of the game executable, and the
// only code that reads or writes the game file.
#pragma once

#include <array>
#include <cstdint>
#include "basics/expected.h"
#include <filesystem>
#include <string>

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
  std::wstring message;
};

// Never creates a file and never changes its length: a missing path, a folder, or a file shorter
// than kSlotBlockEnd bytes fails with its reason. Reading shares the file fully with other programs.
Expected<SlotBlock, FileError> ReadSlotBlock(const std::filesystem::path& path);

// Writes the 8 bytes of the block in place, flushes them to disk and reads them back to check.
// No other byte of the file changes. Succeeds only when the bytes are on disk.
Expected<void, FileError> WriteSlotBlock(const std::filesystem::path& path,
                                              const SlotBlock& block);

}  // namespace brindlemark
