// Any bytes as a file's head, with any length and slot offset: the check never reads past the
// head, always answers in words, and a pass means the slot bytes lie inside the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "slots/program_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  // The first 4 bytes: how far the file reaches past the head; the next 4: the slot offset.
  std::uint32_t beyond = 0;
  std::uint32_t slotOffset = 0;
  std::memcpy(&beyond, data, 4);
  std::memcpy(&slotOffset, data + 4, 4);
  const std::span<const std::uint8_t> head(data + 8, size - 8);
  const std::uint64_t length = head.size() + std::uint64_t{beyond};

  using brindlemark::ProgramKind;
  const auto check = brindlemark::CheckProgramHeaders(head, length, slotOffset);
  if (check.found.empty()) std::abort();
  if (check.kind == ProgramKind::kWindowsProgram &&
      std::uint64_t{slotOffset} + brindlemark::kSlotBlockSize > length) {
    std::abort();
  }
  // Only the head's first bytes count, and the same bytes give the same answer.
  const auto again = brindlemark::CheckProgramHeaders(head, length, slotOffset);
  if (again.kind != check.kind || again.found != check.found) std::abort();
  return 0;
}
