/*
 * Pins down the eight-byte slot block, first as a pure conversion between bytes and four team ids,
 * then inside files on disk. The file tests work in a temporary folder: they write patterned
 * bytes, call the reader or writer, and compare the file with what it held before. A success is
 * proved by the exact bytes left behind, a refusal by the error's message and fields.
 */
#include <gtest/gtest.h>

#include "slots/slot_block.h"
#include "tests/portable/test_files.h"

namespace brindlemark {
namespace {

using test::FirstDifferenceOutside;
using test::PatternBytes;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Each pair is stored low byte first: 00 80 is 0x8000, which is -32768 as a signed value, and FF
// 7F is 32767.
TEST(SlotBlockBytes, LittleEndianSignedSixteenBits) {
  SlotBytes bytes{0x64, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F};
  SlotBlock block = DecodeSlotBlock(bytes);
  EXPECT_EQ(block.slots, (std::array<TeamId, 4>{100, -1, -32768, 32767}));
  EXPECT_EQ(EncodeSlotBlock(block), bytes);
}

// Reading and writing touch the 8 bytes at the offset and nothing else, at the exact minimum
// length and beyond it; the length never changes.
TEST(SlotBlockFile, WriteThenReadChangesOnlyTheBlock) {
  TempDir dir;
  for (std::uint64_t length : {kSlotBlockEnd, kSlotBlockEnd + 1, kSlotBlockEnd + 4096}) {
    SCOPED_TRACE(length);
    auto path = dir / ("game-" + std::to_string(length) + ".exe");
    auto before = PatternBytes(length);
    before[SlotBlockOffset + 0] = 0x64;  // slot 1: 100
    before[SlotBlockOffset + 1] = 0x00;
    before[SlotBlockOffset + 2] = 0xFF;  // slot 2: -1
    before[SlotBlockOffset + 3] = 0xFF;
    before[SlotBlockOffset + 4] = 0x00;  // slot 3: -32768
    before[SlotBlockOffset + 5] = 0x80;
    before[SlotBlockOffset + 6] = 0xE6;  // slot 4: 1254
    before[SlotBlockOffset + 7] = 0x04;
    WriteFile(path, before);

    auto read = ReadSlotBlock(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->slots, (std::array<TeamId, 4>{100, -1, -32768, 1254}));
    EXPECT_EQ(ReadFile(path), before) << "reading changed the file";

    SlotBlock next{{192, 5000, 327, -2}};
    ASSERT_TRUE(WriteSlotBlock(path, next).has_value());
    auto after = ReadFile(path);
    // The length is asserted first because FirstDifferenceOutside answers files of unequal size
    // with the shorter length, not with the position of a differing byte.
    ASSERT_EQ(after.size(), length);
    EXPECT_EQ(FirstDifferenceOutside(before, after, SlotBlockOffset, kSlotBlockEnd), -1);
    // 5000 is 0x1388, stored as 88 13, and -2 is 0xFFFE, stored as FE FF. Comparing raw bytes
    // catches a byte-order mistake that the reader and writer share, which the read-back below
    // would not show.
    const std::uint8_t expected[8] = {0xC0, 0x00, 0x88, 0x13, 0x47, 0x01, 0xFE, 0xFF};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(after[SlotBlockOffset + i], expected[i]) << i;
    auto again = ReadSlotBlock(path);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, next);
  }
}

// A file that cannot hold the block, a missing path or a folder: a clear reason, and nothing is
// created, grown or changed.
TEST(SlotBlockFile, RefusesFilesThatCannotHoldTheBlock) {
  TempDir dir;
  const SlotBlock block{{1, 2, 3, 4}};
  // The last length leaves seven of the block's eight bytes in the file, so the size check has to
  // be against the block's end and not its offset.
  for (std::uint64_t length : {std::uint64_t{0}, std::uint64_t{100}, SlotBlockOffset - 1,
                               SlotBlockOffset, kSlotBlockEnd - 1}) {
    SCOPED_TRACE(length);
    auto path = dir / "short.exe";
    auto before = PatternBytes(length);
    WriteFile(path, before);
    const std::wstring reason = L"is " + std::to_wstring(length) +
                                L" bytes long; the slot block needs 18507804.";

    auto read = ReadSlotBlock(path);
    ASSERT_FALSE(read.has_value());
    EXPECT_NE(read.error().message.find(reason), std::wstring::npos)
        << test::Narrow(read.error().message.c_str());
    EXPECT_EQ(read.error().shortLength, length);

    auto write = WriteSlotBlock(path, block);
    ASSERT_FALSE(write.has_value());
    EXPECT_NE(write.error().message.find(reason), std::wstring::npos);
    EXPECT_EQ(write.error().shortLength, length);
    EXPECT_EQ(ReadFile(path), before);
  }

  auto missing = dir / "no such game.exe";
  auto read = ReadSlotBlock(missing);
  ASSERT_FALSE(read.has_value());
  EXPECT_NE(read.error().message.find(L"Cannot open"), std::wstring::npos);
  EXPECT_NE(read.error().message.find(L"no such game.exe"), std::wstring::npos);
  EXPECT_EQ(read.error().systemCode, 2u);  // ENOENT and ERROR_FILE_NOT_FOUND alike
  // An empty shortLength tells a file that could not be opened from one that was opened and found
  // too short.
  EXPECT_FALSE(read.error().shortLength.has_value());
  ASSERT_FALSE(WriteSlotBlock(missing, block).has_value());
  EXPECT_FALSE(std::filesystem::exists(missing)) << "a missing game file was created";

  auto folder = dir / "folder.exe";
  std::filesystem::create_directory(folder);
  for (const auto& message : {ReadSlotBlock(folder).error().message,
                              WriteSlotBlock(folder, block).error().message}) {
    EXPECT_NE(message.find(L"is a folder, not a file."), std::wstring::npos)
        << test::Narrow(message.c_str());
  }
}

}  // namespace
}  // namespace brindlemark
