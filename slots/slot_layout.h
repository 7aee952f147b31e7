// Where the slot block lies in the game executable, and how much of the file's start the check
// of its kind looks at: the numbers the block and the header check share.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brindlemark {

inline constexpr std::uint64_t SlotBlockOffset = 18507796;  // 0x11A6814
inline constexpr std::uint64_t kSlotBlockSize = 8;
inline constexpr std::uint64_t kSlotBlockEnd = SlotBlockOffset + kSlotBlockSize;  // 18507804

// A program's DOS and PE headers and its section table lie in its first 64 KiB; a file whose
// headers reach further is not taken for a program, and a read takes no more of the file's
// start along for the check.
inline constexpr std::size_t kProgramHeadBytes = 64 * 1024;
static_assert(kProgramHeadBytes < SlotBlockOffset);

}  // namespace brindlemark
