/*
 * Judges from a file's first bytes whether it is a Windows program whose slot bytes lie in one
 * section's data, and words the finding. CheckProgramHeaders follows the chain from DOS header to
 * PE header, optional header and section table, each place computed from the one before, and
 * returns at the first part that does not fit. The bytes are read through Head, whose Holds has to
 * be asked before a value is taken. ProgramHeadersEnd follows the same chain without judging it,
 * to tell how many bytes the headers need.
 */
#include "slots/program_header.h"

#include <algorithm>
#include <optional>

#include "basics/decimal_text.h"
#include "basics/hex_text.h"
#include "basics/joined_text.h"

namespace brindlemark {

namespace {

constexpr std::uint64_t kDosHeaderSize = 64;
// The field fills the last four bytes of the DOS header (0x3C + 4 = 64), so a head that holds the
// whole header holds the field too.
constexpr std::uint64_t kPeOffsetField = 0x3C;
constexpr std::uint64_t kFileHeaderSize = 24;  // "PE\0\0" and the COFF file header
constexpr std::uint64_t kSectionHeaderSize = 40;
constexpr std::uint64_t kMostSections = 96;  // what the Windows loader takes
constexpr std::uint16_t kPe32 = 0x10B;
constexpr std::uint16_t kPe32Plus = 0x20B;
// The optional header up to NumberOfRvaAndSizes: the least a program's can be.
constexpr std::uint64_t kLeastOptionalPe32 = 96;
constexpr std::uint64_t kLeastOptionalPe32Plus = 112;

// The bytes that may be looked at; every read is checked against their end.
class Head {
 public:
  // The view ends at the smallest of the three limits: a buffer of 100 bytes for a file of 40
  // gives a head of 40, so leftover buffer bytes are not taken for the file's.
  Head(std::span<const std::uint8_t> bytes, std::uint64_t length)
      : bytes_(bytes.first(static_cast<std::size_t>(
            std::min<std::uint64_t>({bytes.size(), length, kProgramHeadBytes})))) {}

  std::uint64_t size() const { return bytes_.size(); }
  bool Holds(std::uint64_t offset, std::uint64_t count) const {
    // Subtracting instead of adding keeps huge values from wrapping. With 100 bytes, offset 96 and
    // count 4 pass, count 5 fails, and offset 200 stops at the first test, before 100 - 200 could
    // wrap.
    return offset <= size() && count <= size() - offset;
  }
  // There is no check here: the caller must know that the offset is inside, from Holds or from
  // size().
  std::uint8_t At(std::uint64_t offset) const { return bytes_[static_cast<std::size_t>(offset)]; }
  std::uint16_t U16(std::uint64_t offset) const {
    // Little-endian: the bytes 4C 01 give 0x014C.
    return static_cast<std::uint16_t>(At(offset) | (At(offset + 1) << 8));
  }
  std::uint32_t U32(std::uint64_t offset) const {
    // The high half is widened to unsigned before the shift; as a promoted signed int, a half of
    // 0x8000 or more would shift into the sign bit.
    return static_cast<std::uint32_t>(U16(offset)) |
           (static_cast<std::uint32_t>(U16(offset + 2)) << 16);
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

std::wstring HexBytes(const Head& head, std::uint64_t offset, std::uint64_t count) {
  std::wstring text;
  // Stops at the end of the head, so a file of one byte is shown as that byte alone rather than
  // read past.
  for (std::uint64_t i = offset; i < offset + count && i < head.size(); ++i) {
    if (!text.empty()) text += L' ';
    text += HexText(head.At(i), 2);
  }
  return text;
}

// A section's name as a quoted text: printable ASCII as it is, other bytes as \xNN.
std::wstring SectionName(const Head& head, std::uint64_t offset) {
  std::wstring name = L"\"";
  for (std::uint64_t i = offset; i < offset + 8; ++i) {
    const std::uint8_t c = head.At(i);
    // Shorter names are padded with zeros; a name of eight characters has none and ends with the
    // loop. The caller must have checked that the entry is inside the head.
    if (c == 0) break;
    // Quotes and backslashes are escaped too, so the quoted text has one reading: a quote inside a
    // name shows as \x22.
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      name += static_cast<wchar_t>(c);
    } else {
      AppendJoined(name, {L"\\x", HexText(c, 2)});
    }
  }
  return name += L'"';
}

std::wstring MachineName(std::uint16_t machine) {
  switch (machine) {
    case 0x014C: return L"x86";
    case 0x8664: return L"x64";
    case 0x01C0: return L"ARM";
    case 0x01C4: return L"ARM Thumb-2";
    case 0xAA64: return L"ARM64";
    // An unknown machine is no reason to reject the file; its number is shown instead.
    default: return Formatted("machine {}", {HexText(machine, 4)});
  }
}

// Where a structure that does not fit the head ends up: past the file, or past the part of it
// where a program's headers are.
std::wstring PastWhere(std::uint64_t end, std::uint64_t length) {
  // The file's own end is tested first, as no longer read would help there. The last answer is
  // left for a structure that fits both the file and the limit, but not the bytes that were passed
  // in.
  if (end > length) {
    return Formatted("past the end of the file ({} bytes)", {DecimalDigits(length)});
  }
  if (end > kProgramHeadBytes) return L"past the first 64 KiB, where a program's headers are";
  return L"past the part of the file that was read";
}

ProgramCheck NotAProgram(const char* found, std::initializer_list<std::wstring_view> values) {
  return {ProgramKind::kNotAWindowsProgram, Formatted(found, values)};
}

ProgramCheck SlotsNotInData(const char* where, std::initializer_list<std::wstring_view> values) {
  return {ProgramKind::kSlotsNotInData, Formatted(where, values)};
}

}  // namespace

// The length is that of the whole file, while the bytes may be only its start. Headers are checked
// against the bytes, section data against the length, since data may lie far beyond the head.
ProgramCheck CheckProgramHeaders(std::span<const std::uint8_t> bytes, std::uint64_t length,
                                 std::uint64_t slotOffset) {
  const Head head(bytes, length);
  if (!head.Holds(0, 2) || head.At(0) != 'M' || head.At(1) != 'Z') {
    if (head.size() == 0) return NotAProgram("no DOS header: the file is empty", {});
    return NotAProgram("no DOS header: the file begins with {}, not \"MZ\"",
                       {HexBytes(head, 0, 4)});
  }
  if (!head.Holds(0, kDosHeaderSize)) {
    return NotAProgram("a DOS header cut short: it ends {}", {PastWhere(kDosHeaderSize, length)});
  }
  // Held in 64 bits, so that adding header sizes to the largest 32-bit offset cannot wrap.
  const std::uint64_t pe = head.U32(kPeOffsetField);
  // Only the signature is asked for at first, so a file with other bytes here is reported as
  // having no PE header rather than a short one.
  if (!head.Holds(pe, 4)) {
    return NotAProgram("a DOS header (\"MZ\") whose PE header offset ({}) lies {}",
                       {DecimalDigits(pe), PastWhere(pe + 4, length)});
  }
  if (head.At(pe) != 'P' || head.At(pe + 1) != 'E' || head.At(pe + 2) != 0 || head.At(pe + 3) != 0) {
    return NotAProgram(
        "a DOS header (\"MZ\") but no PE header: at offset {} the file holds {}, not \"PE\" and "
        "two zeros",
        {DecimalDigits(pe), HexBytes(head, pe, 4)});
  }
  if (!head.Holds(pe, kFileHeaderSize)) {
    return NotAProgram("a PE header cut short: it ends {}",
                       {PastWhere(pe + kFileHeaderSize, length)});
  }
  const std::uint16_t machine = head.U16(pe + 4);
  const std::uint64_t sections = head.U16(pe + 6);
  const std::uint64_t optionalSize = head.U16(pe + 20);
  if (sections > kMostSections) {
    return NotAProgram("a PE header that claims {} sections; a program has at most {}",
                       {DecimalDigits(sections), DecimalDigits(kMostSections)});
  }
  const std::uint64_t optional = pe + kFileHeaderSize;
  // The magic must both lie in the head and be covered by the size that the file header claims.
  if (!head.Holds(optional, 2) || optionalSize < 2) {
    return NotAProgram("a PE header without the optional header that every program has", {});
  }
  const std::uint16_t magic = head.U16(optional);
  if (magic != kPe32 && magic != kPe32Plus) {
    return NotAProgram(
        "a PE header whose optional header begins with {}, which is neither PE32 (010B) nor PE32+ "
        "(020B)",
        {HexText(magic, 4)});
  }
  const std::uint64_t least = magic == kPe32 ? kLeastOptionalPe32 : kLeastOptionalPe32Plus;
  if (optionalSize < least) {
    return NotAProgram(
        "a PE header whose optional header is {} bytes long, shorter than a program's ({})",
        {DecimalDigits(optionalSize), DecimalDigits(least)});
  }
  if (!head.Holds(optional, optionalSize)) {
    return NotAProgram("a PE header whose optional header ends {}",
                       {PastWhere(optional + optionalSize, length)});
  }
  // The table starts where the optional header's claimed size ends. With the PE header at 128 and
  // a claimed size of 224, the optional header is at 152 and the table at 376; four sections end
  // it at 536.
  const std::uint64_t table = optional + optionalSize;
  const std::uint64_t tableEnd = table + sections * kSectionHeaderSize;
  if (!head.Holds(table, sections * kSectionHeaderSize)) {
    return NotAProgram(
        "a section table cut short: its {} sections at offset {} reach {}",
        {DecimalDigits(sections), DecimalDigits(table), PastWhere(tableEnd, length)});
  }

  const std::wstring program =
      Formatted("a Windows program ({}, {}, {} {})",
                {magic == kPe32 ? L"PE32" : L"PE32+", MachineName(machine), DecimalDigits(sections),
                 sections == 1 ? L"section" : L"sections"});
  // One past the last slot byte, held at the maximum instead of wrapping to a small number that
  // could seem to lie inside a section.
  const std::uint64_t slotEnd =
      slotOffset > UINT64_MAX - kSlotBlockSize ? UINT64_MAX : slotOffset + kSlotBlockSize;
  std::optional<std::uint64_t> holding;
  // Starting values that the first section with data replaces; an end still at 0 after the loop
  // means that there was none.
  std::uint64_t firstData = UINT64_MAX;
  std::uint64_t lastDataEnd = 0;
  for (std::uint64_t i = 0; i < sections; ++i) {
    const std::uint64_t entry = table + i * kSectionHeaderSize;
    const std::uint64_t rawSize = head.U32(entry + 16);
    const std::uint64_t rawStart = head.U32(entry + 20);
    if (rawSize == 0) continue;  // no data in the file (uninitialised data)
    // The sum of two 32-bit values fits in 64 bits. Later sections are checked even once the
    // holding one is found, so one bad entry anywhere rejects the table.
    if (rawStart + rawSize > length) {
      return NotAProgram(
          "a section table whose section {} ({}) claims {} bytes at offset {}, past the end of the "
          "file ({} bytes)",
          {DecimalDigits(i + 1), SectionName(head, entry), DecimalDigits(rawSize),
           DecimalDigits(rawStart), DecimalDigits(length)});
    }
    firstData = std::min(firstData, rawStart);
    lastDataEnd = std::max(lastDataEnd, rawStart + rawSize);
    // The whole block must fit: data of 500 bytes at 1000 takes an 8-byte block at 1492, which
    // ends at 1500, but not one at 1493. If sections overlap, the first in the table is named.
    if (!holding && rawStart <= slotOffset && slotEnd <= rawStart + rawSize) holding = i;
  }
  if (holding) {
    return {ProgramKind::kWindowsProgram,
            Formatted("{} whose slot bytes lie in section {} ({})",
                      {program, DecimalDigits(*holding + 1),
                       SectionName(head, table + *holding * kSectionHeaderSize)})};
  }
  if (lastDataEnd == 0) {
    return SlotsNotInData("{} that has no section with data in the file", {program});
  }
  const DecimalDigits offset(slotOffset);
  // With data from 1024 to 5000, a block of 8 at 1016 lies in the headers and one at 5000 past the
  // data. Blocks at 1020 or 4996 straddle an edge and get the last message, as does one in a gap
  // between sections.
  if (slotEnd <= firstData) {
    return SlotsNotInData(
        "{} whose slot bytes (offset {}) lie in its headers, before its first section's data at "
        "offset {}",
        {program, offset, DecimalDigits(firstData)});
  }
  if (slotOffset >= lastDataEnd) {
    return SlotsNotInData(
        "{} whose slot bytes (offset {}) lie past its last section's data, which ends at offset {}",
        {program, offset, DecimalDigits(lastDataEnd)});
  }
  return SlotsNotInData("{} whose slot bytes (offset {}) do not lie wholly in one section's data",
                        {program, offset});
}

// Gives the end of the headers as far as these bytes reveal it, so a reader can fetch more and ask
// again. No bytes give 64; 64 bytes with a PE offset of 128 give 152; those 152, with an optional
// header of 224 and four sections, give 536. Signatures are not checked, so other files get a
// number too, and an answer no larger than what is already held means there is nothing more to
// fetch.
std::size_t ProgramHeadersEnd(std::span<const std::uint8_t> bytes) {
  const Head head(bytes, bytes.size());
  const auto within = [](std::uint64_t end) {
    // The cap keeps a wild offset or size in the file from asking for more than Head would look
    // at.
    return static_cast<std::size_t>(std::min<std::uint64_t>(end, kProgramHeadBytes));
  };
  if (!head.Holds(0, kDosHeaderSize)) return within(kDosHeaderSize);
  const std::uint64_t pe = head.U32(kPeOffsetField);
  if (!head.Holds(pe, kFileHeaderSize)) return within(pe + kFileHeaderSize);
  const std::uint64_t sections = head.U16(pe + 6);
  const std::uint64_t optionalSize = head.U16(pe + 20);
  return within(pe + kFileHeaderSize + optionalSize + sections * kSectionHeaderSize);
}

std::wstring_view ProgramKindWords(ProgramKind kind) {
  switch (kind) {
    case ProgramKind::kWindowsProgram: return L"a Windows program";
    case ProgramKind::kNotAWindowsProgram: return L"not a Windows program";
    case ProgramKind::kSlotsNotInData: return L"a program whose slot bytes are not in its data";
  }
  // A value outside the enumerators reads as the kind that claims least; ProgramKindName falls
  // back the same way.
  return L"not a Windows program";
}

// The same kinds as fixed narrow names without spaces; a new kind needs a case in both functions,
// or it falls through to the last return.
std::string_view ProgramKindName(ProgramKind kind) {
  switch (kind) {
    case ProgramKind::kWindowsProgram: return "windows-program";
    case ProgramKind::kNotAWindowsProgram: return "not-a-windows-program";
    case ProgramKind::kSlotsNotInData: return "slots-not-in-data";
  }
  return "not-a-windows-program";
}

}  // namespace brindlemark
