// What kind of file Open is about to show: the game-like program passes; a file that is not a
// Windows program, and a program whose slot bytes lie outside its sections' data, are named with
// what was found. Files of the game's size on the disk, their heads read as Open reads them.
#include <gtest/gtest.h>

#include <fstream>

#include "slots/program_header.h"
#include "tests/portable/game_program.h"
#include "tests/portable/test_files.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace brindlemark {
namespace {

namespace fs = std::filesystem;
using test::Narrow;
using test::ProgramLayout;

const SlotBlock kSlots{{100, 121, 327, 192}};

// The head and length of a file on the disk, as a caller of the check reads them.
ProgramCheck CheckFile(const fs::path& path, std::uint64_t slotOffset = SlotBlockOffset) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> head(kProgramHeadBytes);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  return CheckProgramHeaders(head, fs::file_size(path), slotOffset);
}

std::vector<std::uint8_t> Edited(std::vector<std::uint8_t> bytes, std::size_t at,
                                 std::string_view with) {
  std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  return bytes;
}

std::vector<std::uint8_t> WithLayout(const std::function<void(ProgramLayout&)>& change) {
  ProgramLayout layout = test::GameProgramLayout();
  change(layout);
  return test::ProgramBytes(layout, kSlots);
}

TEST(ProgramHeaders, FileKinds) {
  const auto game = test::GameProgramBytes(kSlots);
  std::string notes;
  while (notes.size() < test::kGameProgramLength) notes += "Notes on the season, line by line.\n";
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    ProgramKind kind;
    const wchar_t* found;  // a part of the words
  };
  const Case cases[] = {
      {"a valid program", game, ProgramKind::kWindowsProgram,
       L"a Windows program (PE32, x86, 3 sections) whose slot bytes lie in section 3 (\".data\")"},
      {"a text file of the game's size (no MZ)", std::vector<std::uint8_t>(notes.begin(), notes.end()),
       ProgramKind::kNotAWindowsProgram, L"no DOS header: the file begins with 4E 6F 74 65, not \"MZ\""},
      {"MZ without PE", Edited(game, 0x80, "NE"), ProgramKind::kNotAWindowsProgram,
       L"a DOS header (\"MZ\") but no PE header: at offset 128 the file holds 4E 45 00 00"},
      {"a truncated section table", std::vector<std::uint8_t>(game.begin(), game.begin() + 0x1C0),
       ProgramKind::kNotAWindowsProgram,
       L"a section table cut short: its 3 sections at offset 376 reach past the end of the file "
       L"(448 bytes)"},
      {"slot bytes in the headers",
       WithLayout([](ProgramLayout& layout) {
         layout.length = 0x11A8000;
         layout.sections = {{".text", 0x11A7000, 0x1000, 0x60000020, {}}};
       }),
       ProgramKind::kSlotsNotInData,
       L"whose slot bytes (offset 18507796) lie in its headers, before its first section's data at "
       L"offset 18509824"},
      {"slot bytes past the last section",
       WithLayout([](ProgramLayout& layout) { layout.sections.back().rawSize = 0x1000000; }),
       ProgramKind::kSlotsNotInData,
       L"lie past its last section's data, which ends at offset 16786432"},
      {"a section claiming sizes beyond the file",
       WithLayout([](ProgramLayout& layout) { layout.sections.back().rawSize = 0x2000000; }),
       ProgramKind::kNotAWindowsProgram,
       L"section 3 (\".data\") claims 33554432 bytes at offset 9216, past the end of the file "
       L"(18508288 bytes)"},
      {"slot bytes across two sections",
       WithLayout([](ProgramLayout& layout) {
         layout.sections.back().rawSize = static_cast<std::uint32_t>(SlotBlockOffset + 4 - 0x2400);
         layout.sections.push_back({".rsrc", static_cast<std::uint32_t>(SlotBlockOffset + 4),
                                    static_cast<std::uint32_t>(test::kGameProgramLength -
                                                               SlotBlockOffset - 4),
                                    0x40000040, {}});
       }),
       ProgramKind::kSlotsNotInData, L"do not lie wholly in one section's data"},
      // The raw data past a section's VirtualSize is padding the loader never maps.
      {"slot bytes in the padding past the last section's VirtualSize",
       WithLayout([](ProgramLayout& layout) {
         layout.sections.back().virtualSize =
             static_cast<std::uint32_t>(SlotBlockOffset - layout.sections.back().rawOffset);
       }),
       ProgramKind::kSlotsNotInData,
       L"lie past its last section's data, which ends at offset 18507796"},
      {"a VirtualSize of 0: the raw size", WithLayout([](ProgramLayout& layout) {
         layout.sections.back().virtualSize = 0;
       }),
       ProgramKind::kWindowsProgram, L"whose slot bytes lie in section 3 (\".data\")"},
      {"the last section's padding past its VirtualSize cut off",
       WithLayout([](ProgramLayout& layout) {
         layout.sections.back().virtualSize =
             static_cast<std::uint32_t>(kSlotBlockEnd - layout.sections.back().rawOffset);
         layout.length = kSlotBlockEnd + 16;  // the raw size still reaches the old end
       }),
       ProgramKind::kWindowsProgram, L"whose slot bytes lie in section 3 (\".data\")"},
      {"a PE header offset past the end", Edited(game, 0x3C, "\xF0\xFF\xFF\xFF"),
       ProgramKind::kNotAWindowsProgram,
       L"whose PE header offset (4294967280) lies past the end of the file"},
      {"a PE header past the first 64 KiB", Edited(game, 0x3C, std::string("\x00\x00\x01\x00", 4)),
       ProgramKind::kNotAWindowsProgram, L"past the first 64 KiB"},
      {"65535 sections", Edited(game, 0x86, "\xFF\xFF"), ProgramKind::kNotAWindowsProgram,
       L"claims 65535 sections"},
      {"an object file's header (no optional header)", Edited(game, 0x94, std::string("\0\0", 2)),
       ProgramKind::kNotAWindowsProgram, L"without the optional header"},
      {"an empty file", {}, ProgramKind::kNotAWindowsProgram, L"the file is empty"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = dir / "case.exe";
    test::WriteFile(path, c.bytes);
    const ProgramCheck check = CheckFile(path);
    EXPECT_EQ(check.kind, c.kind) << Narrow(check.found);
    EXPECT_NE(check.found.find(c.found), std::wstring::npos) << Narrow(check.found);

    // A reader that takes the first page, then as much as ProgramHeadersEnd asks for, gets the
    // same answer as one that takes the first 64 KiB.
    const auto upTo = [&](std::size_t end) {
      return std::vector<std::uint8_t>(c.bytes.begin(),
                                       c.bytes.begin() + static_cast<std::ptrdiff_t>(
                                                             std::min(end, c.bytes.size())));
    };
    std::vector<std::uint8_t> head = upTo(4096);
    for (std::size_t want = ProgramHeadersEnd(head); want > head.size() && want <= c.bytes.size();
         want = ProgramHeadersEnd(head)) {
      head = upTo(want);
    }
    const ProgramCheck partial = CheckProgramHeaders(head, c.bytes.size());
    EXPECT_EQ(partial.kind, check.kind);
    EXPECT_EQ(partial.found, check.found);
  }
}

// Every cut of the game program's headers is refused, never taken for a program or read past.
TEST(ProgramHeaders, EveryCutOfTheHeadersIsRefused) {
  const auto game = test::GameProgramBytes(kSlots);
  const std::span<const std::uint8_t> all(game);
  for (std::size_t length = 0; length < 0x1F0; ++length) {
    const ProgramCheck check = CheckProgramHeaders(all.first(length), length);
    ASSERT_EQ(check.kind, ProgramKind::kNotAWindowsProgram) << length << ": " << Narrow(check.found);
    ASSERT_FALSE(check.found.empty());
  }
  // A head shorter than what it should hold counts as missing, whatever the length says.
  EXPECT_EQ(CheckProgramHeaders(all.first(0x100), game.size()).kind,
            ProgramKind::kNotAWindowsProgram);
  EXPECT_EQ(CheckProgramHeaders(all, game.size()).kind, ProgramKind::kWindowsProgram);
}

// A real linker's program is taken for one: natively the test's own file is ELF, not a Windows
// program; under Wine it is this PE32+ file, and some offsets of it lie in its sections' data and
// none is refused as not a program.
TEST(ProgramHeaders, ThisTestProgram) {
#if defined(_WIN32)
  std::wstring self(32768, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  const fs::path path(self);
#else
  const fs::path path = fs::read_symlink("/proc/self/exe");
#endif
  const ProgramCheck start = CheckFile(path, 0);
#if defined(_WIN32)
  EXPECT_EQ(start.kind, ProgramKind::kSlotsNotInData) << Narrow(start.found);
  EXPECT_NE(start.found.find(L"a Windows program (PE32+, x64, "), std::wstring::npos)
      << Narrow(start.found);
  int inData = 0;
  for (std::uint64_t offset = 0; offset < 64 * 1024; offset += 512) {
    const ProgramCheck check = CheckFile(path, offset);
    ASSERT_NE(check.kind, ProgramKind::kNotAWindowsProgram) << Narrow(check.found);
    inData += check.kind == ProgramKind::kWindowsProgram ? 1 : 0;
  }
  EXPECT_GT(inData, 0);
#else
  EXPECT_EQ(start.kind, ProgramKind::kNotAWindowsProgram);
  EXPECT_NE(start.found.find(L"begins with 7F 45 4C 46"), std::wstring::npos) << Narrow(start.found);
#endif
}

}  // namespace
}  // namespace brindlemark
