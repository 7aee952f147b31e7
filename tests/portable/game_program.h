// Game files for tests that look like the game: a small valid Windows program (PE32, x86) of the
// game's size whose slot block lies inside its data section, and the layout it is made from, so a
// test can bend one part (a section past the end of the file, headers that hold the slots) and
// keep the rest valid. Every byte that is not a header or the slot block is the pattern of
// tests/portable/test_files.h, so a test can still tell that no other byte changed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "slots/slot_block.h"

namespace brindlemark::test {

// The game's size rounded up to the file alignment: the slot block ends 484 bytes before it.
inline constexpr std::uint64_t kGameProgramLength = 0x11A6A00;  // 18,508,288

struct ProgramSection {
  std::string name;              // up to 8 characters
  std::uint32_t rawOffset = 0;   // PointerToRawData
  std::uint32_t rawSize = 0;     // SizeOfRawData
  std::uint32_t characteristics = 0;
  std::optional<std::uint32_t> virtualSize;  // VirtualSize; none: the raw size (at least 1)
};

struct ProgramLayout {
  std::uint64_t length = kGameProgramLength;
  std::uint32_t peOffset = 0x80;  // e_lfanew
  std::vector<ProgramSection> sections;
};

// .text and .rdata in the first pages, .data from 0x2400 to the end: the slot block in .data.
ProgramLayout GameProgramLayout();

// The program's bytes: headers as the layout says (section addresses, sizes of the image and
// of the headers filled in consistently), the pattern elsewhere, the slots at SlotBlockOffset
// when the file reaches that far.
std::vector<std::uint8_t> ProgramBytes(const ProgramLayout& layout, const SlotBlock& slots);
std::vector<std::uint8_t> GameProgramBytes(const SlotBlock& slots);
// The same program `length` bytes long (at least the slot block's end), its .data section
// reaching the end of the file.
std::vector<std::uint8_t> GameProgramBytes(const SlotBlock& slots, std::uint64_t length);

void WriteGameProgram(const std::filesystem::path& path, const SlotBlock& slots);

}  // namespace brindlemark::test
