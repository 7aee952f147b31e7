// What kind of file the slot block is about to be read from or written into, from its headers:
// a Windows program whose slot bytes lie in a section's data (as in the game), a file that is
// not a Windows program at all, or a program whose slot bytes lie in its headers or outside its
// sections. Pure: it looks only at the bytes it is given and trusts no length or offset in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "slots/slot_layout.h"

namespace brindlemark {

enum class ProgramKind {
  kWindowsProgram,     // valid headers; the slot bytes lie wholly in one section's data
  kNotAWindowsProgram, // no valid DOS and PE headers
  kSlotsNotInData,     // valid headers, but the slot bytes lie in them, between or past the sections
};

struct ProgramCheck {
  ProgramKind kind = ProgramKind::kNotAWindowsProgram;
  // What was found, in words for the editor's warning and the tool's messages: "a Windows
  // program (PE32, x86, 3 sections) whose slot bytes lie in section ".data"", "no DOS header: the
  // file begins with 4E 6F 74 65, not "MZ"". Bytes of the file that it quotes are escaped.
  std::wstring found;
};

// `head`: the file's first bytes (min(length, kProgramHeadBytes) of them; more are not looked
// at, and what lies past fewer counts as missing); `length`: the file's length; `slotOffset`: where
// the slot block's kSlotBlockSize bytes begin.
ProgramCheck CheckProgramHeaders(std::span<const std::uint8_t> head, std::uint64_t length,
                                 std::uint64_t slotOffset = SlotBlockOffset);

// How many of the file's first bytes CheckProgramHeaders looks at, as far as `head` (the file's
// first bytes, however few) tells: through the section table that the headers declare, at most
// kProgramHeadBytes. A reader takes a few KiB first and more only when this asks for more, so
// that the check sees every byte it would see in the first 64 KiB.
std::size_t ProgramHeadersEnd(std::span<const std::uint8_t> head);

// The kind in words for messages: "a Windows program", "not a Windows program", "a program whose
// slot bytes are not in its data".
std::wstring_view ProgramKindWords(ProgramKind kind);
// The kind as a short name for machine-read output: "windows-program", "not-a-windows-program",
// "slots-not-in-data".
std::string_view ProgramKindName(ProgramKind kind);

}  // namespace brindlemark
