/*
 * Builds a small 32-bit Windows program image in memory for tests, with the slot block encoded at
 * its place in the file. A ProgramLayout goes through ProgramBytes, which fills the file with
 * pattern bytes, clears the header area, writes the headers and section table, and puts the slots
 * in last. The other builders only prepare a layout for it, the standard one or one of another
 * length. Header fields go through Writer, which drops whatever falls past the end, so a layout
 * may describe a file too short for its own headers.
 */
#include "tests/portable/game_program.h"

#include <algorithm>

#include "tests/portable/test_files.h"

namespace brindlemark::test {

namespace {

constexpr std::uint32_t kSectionAlignment = 0x1000;
constexpr std::uint32_t kFileAlignment = 0x200;
constexpr std::uint32_t kHeadersSize = 0x400;
constexpr std::uint32_t kImageBase = 0x400000;
constexpr std::uint16_t kOptionalHeaderSize = 0xE0;  // PE32 with its 16 data directories

constexpr std::uint32_t kCode = 0x60000020;      // code, execute, read
constexpr std::uint32_t kReadOnly = 0x40000040;  // initialised data, read
constexpr std::uint32_t kData = 0xC0000040;      // initialised data, read, write

// Rounds up to a multiple of `alignment`: 0x1001 by 0x1000 gives 0x2000, and 0x1000 stays. The sum
// is made in 64 bits so that it can't wrap before the division.
std::uint32_t AlignUp(std::uint64_t value, std::uint32_t alignment) {
  return static_cast<std::uint32_t>((value + alignment - 1) / alignment * alignment);
}

// Writes little-endian values at file offsets. The wider writes all end in U8, whose bounds check
// drops each byte past the end singly, so a value across the end is written in part.
class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  void U8(std::uint64_t at, std::uint8_t value) {
    if (at < bytes_.size()) bytes_[static_cast<std::size_t>(at)] = value;
  }
  void U16(std::uint64_t at, std::uint16_t value) {
    U8(at, static_cast<std::uint8_t>(value));
    U8(at + 1, static_cast<std::uint8_t>(value >> 8));
  }
  void U32(std::uint64_t at, std::uint32_t value) {
    U16(at, static_cast<std::uint16_t>(value));
    U16(at + 2, static_cast<std::uint16_t>(value >> 16));
  }
  void Zero(std::uint64_t at, std::uint64_t count) {
    for (std::uint64_t i = 0; i < count; ++i) U8(at + i, 0);
  }

 private:
  std::vector<std::uint8_t>& bytes_;
};

}  // namespace

// The sections lie back to back in the file: 0x400 + 0x1000 = 0x1400, then 0x2400, and .data takes
// the rest up to kGameProgramLength.
ProgramLayout GameProgramLayout() {
  ProgramLayout layout;
  layout.sections = {
      {".text", 0x400, 0x1000, kCode, {}},
      {".rdata", 0x1400, 0x1000, kReadOnly, {}},
      {".data", 0x2400, static_cast<std::uint32_t>(kGameProgramLength - 0x2400), kData, {}},
  };
  return layout;
}

std::vector<std::uint8_t> ProgramBytes(const ProgramLayout& layout, const SlotBlock& slots) {
  std::vector<std::uint8_t> bytes = PatternBytes(layout.length);
  Writer put(bytes);
  const std::uint32_t pe = layout.peOffset;
  // 24 is the 4-byte signature and the 20-byte COFF header; the section table follows the optional
  // header.
  const std::uint64_t table = pe + 24 + kOptionalHeaderSize;
  // Headers and the section table over zeros, as a linker leaves them.
  put.Zero(0, std::max<std::uint64_t>(kHeadersSize, table + 40 * layout.sections.size()));

  // DOS header: "MZ", and where the PE header is.
  put.U8(0, 'M');
  put.U8(1, 'Z');
  put.U32(0x3C, pe);

  // Section addresses in memory, one after the other; the image's size after the last.
  std::vector<std::uint32_t> addresses;
  // The first page is left to the headers. Sections of 0x1000 raw bytes land at 0x1000, 0x2000 and
  // so on; an empty one counts as one byte, so it still gets a page and no two share an address.
  std::uint32_t next = kSectionAlignment;
  std::uint32_t codeSize = 0;
  std::uint32_t dataSize = 0;
  for (const ProgramSection& section : layout.sections) {
    addresses.push_back(next);
    next = AlignUp(std::uint64_t{next} + std::max(section.rawSize, 1u), kSectionAlignment);
    (section.characteristics == kCode ? codeSize : dataSize) += section.rawSize;
  }

  // "PE\0\0" and the COFF file header.
  put.U8(pe, 'P');
  put.U8(pe + 1, 'E');
  put.U16(pe + 4, 0x014C);  // x86
  put.U16(pe + 6, static_cast<std::uint16_t>(layout.sections.size()));
  put.U16(pe + 20, kOptionalHeaderSize);
  put.U16(pe + 22, 0x0102);  // an executable image for a 32-bit machine

  // The PE32 optional header.
  const std::uint64_t optional = pe + 24;
  put.U16(optional, 0x10B);
  put.U8(optional + 2, 9);  // linker version
  put.U32(optional + 4, codeSize);
  put.U32(optional + 8, dataSize);
  // The first section's start, where the return instruction is put below.
  const std::uint32_t entry = addresses.empty() ? 0 : addresses[0];
  put.U32(optional + 16, entry);  // AddressOfEntryPoint
  put.U32(optional + 20, entry);  // BaseOfCode
  put.U32(optional + 24, addresses.size() > 1 ? addresses[1] : entry);  // BaseOfData
  put.U32(optional + 28, kImageBase);
  put.U32(optional + 32, kSectionAlignment);
  put.U32(optional + 36, kFileAlignment);
  put.U16(optional + 40, 5);  // operating system 5.0
  put.U16(optional + 48, 5);  // subsystem 5.0
  put.U32(optional + 56, next);  // SizeOfImage
  // SizeOfHeaders: with the PE header at 0x80 and three sections the table ends at 0x1F0, which
  // rounds to 0x200.
  put.U32(optional + 60, AlignUp(table + 40 * layout.sections.size(), kFileAlignment));
  put.U16(optional + 68, 2);  // the Windows GUI subsystem
  put.U32(optional + 72, 0x100000);  // stack reserve
  put.U32(optional + 76, 0x1000);    // stack commit
  put.U32(optional + 80, 0x100000);  // heap reserve
  put.U32(optional + 84, 0x1000);    // heap commit
  put.U32(optional + 92, 16);        // data directories (all empty)

  for (std::size_t i = 0; i < layout.sections.size(); ++i) {
    const ProgramSection& section = layout.sections[i];
    const std::uint64_t entryAt = table + 40 * i;
    // A longer name is cut at 8 bytes; a shorter one ends in the zeros already there.
    for (std::size_t k = 0; k < 8 && k < section.name.size(); ++k) {
      put.U8(entryAt + k, static_cast<std::uint8_t>(section.name[k]));
    }
    // A virtualSize set in the layout changes this field only: addresses and SizeOfImage still
    // follow rawSize.
    put.U32(entryAt + 8, section.virtualSize.value_or(std::max(section.rawSize, 1u)));
    put.U32(entryAt + 12, addresses[i]);
    put.U32(entryAt + 16, section.rawSize);
    put.U32(entryAt + 20, section.rawOffset);
    put.U32(entryAt + 36, section.characteristics);
  }
  // The entry point returns at once.
  if (!layout.sections.empty()) put.U8(layout.sections[0].rawOffset, 0xC3);

  // A file too short for the whole block gets no slots and keeps its other bytes.
  if (layout.length >= kSlotBlockEnd) {
    const SlotBytes block = EncodeSlotBlock(slots);
    std::copy(block.begin(), block.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(SlotBlockOffset));
  }
  return bytes;
}

std::vector<std::uint8_t> GameProgramBytes(const SlotBlock& slots) {
  return ProgramBytes(GameProgramLayout(), slots);
}

// Only .data grows or shrinks: a length of 0x3000 leaves it 0xC00 raw bytes. `length` must be at
// least .data's offset, 0x2400, as the subtraction is unsigned.
std::vector<std::uint8_t> GameProgramBytes(const SlotBlock& slots, std::uint64_t length) {
  ProgramLayout layout = GameProgramLayout();
  layout.length = length;
  ProgramSection& data = layout.sections.back();
  data.rawSize = static_cast<std::uint32_t>(length - data.rawOffset);
  return ProgramBytes(layout, slots);
}

void WriteGameProgram(const std::filesystem::path& path, const SlotBlock& slots) {
  WriteFile(path, GameProgramBytes(slots));
}

}  // namespace brindlemark::test
