// The slot block: four little-endian TeamIds at a fixed offset of the game executable, and the
// only code that reads or writes the game file.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "basics/expected.h"
#include "slots/file_identity.h"
#include "slots/game_path.h"
#include "slots/slot_layout.h"
#include "teams/team_id.h"

namespace brindlemark {

struct SlotBlock {
  std::array<TeamId, 4> slots{};  // slots 1 to 4
  friend bool operator==(const SlotBlock&, const SlotBlock&) = default;
};

using SlotBytes = std::array<std::uint8_t, kSlotBlockSize>;

SlotBytes EncodeSlotBlock(const SlotBlock& block);
SlotBlock DecodeSlotBlock(const SlotBytes& bytes);

// The slots in which two blocks differ, one clause each, in slot order, worded from `earlier`
// (what was expected) to `now` (what the file holds):
//   kFromTo:   "slot 2 from 121 to 222, slot 4 from 192 to 100"
//   kHoldsNot: "slot 1 holds 7, not 1254; slot 4 holds 100, not 192"
// Empty when they agree.
enum class SlotDifferenceWords { kFromTo, kHoldsNot };
std::wstring SlotsThatDiffer(const SlotBlock& earlier, const SlotBlock& now,
                             SlotDifferenceWords words);

// Why a file operation failed, in words for the user: what went wrong and what the system said.
struct FileError {
  // What kind of failure, for a caller that words its own advice.
  enum class Cause {
    kOther,
    kMissing,         // no file at the path
    kHeld,            // another program holds the file or its lock
    kRefused,         // the system refuses this user the access
    kReadOnlyMedium,  // the file lies where nothing can be written
    kDiskFull,        // the disk has no room for the page written
    kShortened,       // another program cut the file short meanwhile
    kReplaced,        // the path names another file than the one expected; nothing written
    kWrittenToReplaced,  // another file was put at the path after the block was written
    kSlotsChanged,    // the slots hold other values than the ones expected
    kNotTheGame,      // not a Windows program with its slots in its data: refused, unforced
  };

  FileError() = default;
  FileError(std::wstring text, bool mayBe = false)
      : message(std::move(text)), mayBeWritten(mayBe) {}

  std::wstring message;
  // The new values may be on the disk already (the write went out, but its flush or check
  // failed): reading the file again shows what it holds.
  bool mayBeWritten = false;
  Cause cause = Cause::kOther;
  // For a caller that words its own report: the system's error code when a system call failed
  // (0 otherwise), and the file's length when it is too short to hold the block.
  unsigned long systemCode = 0;
  std::optional<std::uint64_t> shortLength;
  // kSlotsChanged: the slots expected and the slots found.
  std::optional<std::pair<SlotBlock, SlotBlock>> slotsChanged;
};

// What a read found: the block, its bytes as they are, the file they were read from, and the
// file's first bytes as far as the check of its kind looks (at least 4 KiB, at most
// kProgramHeadBytes; the file is always longer), read under the same open.
struct SlotFileRead {
  SlotBlock block;
  SlotBytes bytes{};
  FileIdentity identity;
  std::vector<std::uint8_t> head;
};

// Never creates a file and never changes its length: a missing path, a folder, a FIFO or
// device, or a file shorter than kSlotBlockEnd bytes fails with its reason. Reading shares the
// file with other programs and takes the shared lock of the block: a change made under the
// lock (by any program, Windows or Linux, that locks as we do) is never read half done.
Expected<SlotFileRead, FileError> ReadSlotFile(const GamePath& path);
// ReadSlotFile's block alone.
Expected<SlotBlock, FileError> ReadSlotBlock(const GamePath& path);

// The slots to change: a value for each slot named, nothing for a slot that keeps its value.
using SlotChanges = std::array<std::optional<TeamId>, 4>;

// A change that holds only while the path names the file that was read and its slots are the
// bytes read then (or last written): what a Save needs, so that it never overwrites what
// another program wrote meanwhile, nor a file the user never saw.
struct SlotExpectation {
  FileIdentity identity;
  SlotBytes bytes{};
};

// What a change knows once it holds the lock: the file, the bytes it found, and the bytes it
// writes (the found ones with the named slots changed).
struct SlotChangeState {
  const GamePath& path;
  FileIdentity identity;
  SlotBytes found{};
  SlotBytes toWrite{};
  std::span<const std::uint8_t> head;  // the file's first bytes, as SlotFileRead's head
};

// Points inside ChangeSlots where a caller acts under the lock, and where a test acts as
// another program would at that moment.
struct SlotChangeHooks {
  std::function<void()> whileWaiting;  // the file's lock is taken; we start waiting for it
  // Locked, length checked, identity and block read (and found as expected); nothing written.
  // A failure returned here ends the change with nothing written.
  std::function<Expected<void, FileError>(const SlotChangeState&)> beforeWrite;
  // The bytes are on the disk and read back as written, the file still locked.
  std::function<void(const SlotChangeState&)> afterReadBack;
};

// One read-modify-write of the block under one open: take the file with no other writer
// (the exclusive lock of the block; on Windows the share mode too), check its length, read
// its identity and block (and, when `expected` is given, refuse with nothing written unless
// they are the expected ones), change only the named slots, write them in place, flush, read
// back, close. Never creates or grows the file and never touches a byte outside the block.
// Gives the block now on the disk; succeeds only when those bytes are on the disk in the file
// that the path names. `before`, when given, receives the block as it was read under the lock,
// before the change.
Expected<SlotBlock, FileError> ChangeSlots(const GamePath& path, const SlotChanges& changes,
                                           const SlotChangeHooks& hooks = {},
                                           const std::optional<SlotExpectation>& expected = {},
                                           SlotBlock* before = nullptr);

// ChangeSlots with all four slots named, into the file read and over the slots read (or last
// written), with no journal record (the editor's Save goes through ChangeSlotsJournaled,
// journal/journaled_change.h).
Expected<void, FileError> WriteSlotBlock(const GamePath& path, const SlotBlock& block,
                                         const std::optional<SlotExpectation>& expected = {});

}  // namespace brindlemark
