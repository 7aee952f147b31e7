// One change of the slots is one locked read-modify-write under one open: what another program
// does at the worst moment (between our read and our write) neither loses an update nor grows,
// mixes or silently misses the file, and the result says what happened.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "slots/slot_block.h"
#include "basics/windows_device_path.h"
#include "tests/portable/test_files.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#endif

namespace brindlemark {
namespace {

namespace fs = std::filesystem;
using test::Narrow;
using test::PatternBytes;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

bool Contains(const std::wstring& text, const std::wstring& part) {
  return text.find(part) != std::wstring::npos;
}

std::vector<std::uint8_t> GameBytes(const SlotBlock& block) {
  auto bytes = PatternBytes(kSlotBlockEnd);
  const SlotBytes slots = EncodeSlotBlock(block);
  std::copy(slots.begin(), slots.end(), bytes.begin() + static_cast<std::ptrdiff_t>(SlotBlockOffset));
  return bytes;
}

SlotChanges Slot(size_t index, TeamId value) {
  SlotChanges changes;
  changes[index] = value;
  return changes;
}

TEST(ChangeSlots, ChangesTheNamedSlotsOnly) {
  TempDir dir;
  const auto path = dir / "game.exe";
  const auto before = GameBytes({{100, -1, 327, 5}});
  WriteFile(path, before);
  SlotChanges changes;
  changes[1] = 1254;
  changes[3] = -2;
  SlotBlock replaced;
  auto changed = ChangeSlots(path, changes, {}, &replaced);
  ASSERT_TRUE(changed) << Narrow(changed.error().message);
  EXPECT_EQ(*changed, (SlotBlock{{100, 1254, 327, -2}}));
  EXPECT_EQ(replaced, (SlotBlock{{100, -1, 327, 5}}));
  EXPECT_EQ(ReadFile(path), GameBytes({{100, 1254, 327, -2}}));
}

// Another program acts between our read and our write. On Windows the open keeps it out (it
// fails, and our change lands); elsewhere it succeeds, and the change must then fail saying
// what happened, with the file exactly as that program left it: not grown, not mixed.
TEST(ChangeSlots, AnotherProgramBetweenReadAndWrite) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& path, std::error_code& refused)> act;
    std::wstring reason;  // of our failure when the other program got through
    SlotBlock remains;    // what the file holds after it, as far as it still reaches
  };
  const SlotBlock start{{1, 2, 3, 4}};
  const SlotBlock other{{11, 12, 13, 14}};
  const Case cases[] = {
      {"a new file renamed over the path",
       [&](const fs::path& path, std::error_code& refused) {
         WriteFile(path.parent_path() / "new.exe", GameBytes(other));
         fs::rename(path.parent_path() / "new.exe", path, refused);
       },
       L"was replaced by another file while its slots were being changed", other},
      {"the file cut to 4096 bytes",
       [](const fs::path& path, std::error_code& refused) { fs::resize_file(path, 4096, refused); },
       L"was cut short by another program while its slots were being changed; it is now 4096 "
       L"bytes long. Nothing was written past its end.", start},
      {"the file cut inside the block",
       [](const fs::path& path, std::error_code& refused) {
         fs::resize_file(path, SlotBlockOffset + 4, refused);
       },
       L"was cut short by another program", {{100, 2, 3, 4}}},  // slot 1 lies inside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto path = dir / "game.exe";
    WriteFile(path, GameBytes(start));
    std::error_code refused;
    SlotChangeHooks hooks;
    hooks.beforeWrite = [&] { c.act(path, refused); };
    auto changed = ChangeSlots(path, Slot(0, 100), hooks);
    const auto after = ReadFile(path);
#if defined(_WIN32)
    ASSERT_TRUE(refused) << "the system let another program change the file we hold";
#else
    ASSERT_FALSE(refused) << refused.message();
#endif
    if (refused) {
      ASSERT_TRUE(changed) << Narrow(changed.error().message);
      EXPECT_EQ(after, GameBytes({{100, 2, 3, 4}}));
      continue;
    }
    ASSERT_FALSE(changed) << "the change reported success";
    EXPECT_TRUE(Contains(changed.error().message, c.reason)) << Narrow(changed.error().message);
    const auto expected = GameBytes(c.remains);
    if (after.size() < kSlotBlockEnd) {
      EXPECT_TRUE(std::equal(after.begin(), after.end(), expected.begin()));
    } else {
      EXPECT_EQ(after, expected) << "the new file was changed";
    }
    EXPECT_EQ(after.size() < kSlotBlockEnd, std::string(c.what) != "a new file renamed over the path")
        << "the cut file was grown back";
  }
}

// Two changes of different slots at once: the second waits for the first (POSIX) or is
// refused at once by the share mode (Windows); either way no update is lost and each result
// tells the truth.
TEST(ChangeSlots, TwoWritersOnDifferentSlots) {
  TempDir dir;
  const auto path = dir / "game.exe";
  WriteFile(path, GameBytes({{0, 0, 0, 0}}));

  std::mutex mutex;
  std::condition_variable changed;
  bool secondWaiting = false;
  bool secondDone = false;
  std::optional<Expected<SlotBlock, FileError>> second;
  SlotBlock secondBefore;
  std::thread secondWriter;

  SlotChangeHooks firstHooks;
  firstHooks.beforeWrite = [&] {
    // The first holds the file, has read the block and is about to write: the second starts.
    secondWriter = std::thread([&] {
      SlotChangeHooks hooks;
      hooks.whileWaiting = [&] {
        std::lock_guard lock(mutex);
        secondWaiting = true;
        changed.notify_all();
      };
      auto result = ChangeSlots(path, Slot(1, 121), hooks, &secondBefore);
      std::lock_guard lock(mutex);
      second.emplace(std::move(result));
      secondDone = true;
      changed.notify_all();
    });
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30),
                                 [&] { return secondWaiting || secondDone; }));
  };
  auto first = ChangeSlots(path, Slot(0, 100), firstHooks);
  ASSERT_TRUE(secondWriter.joinable());
  secondWriter.join();
  ASSERT_TRUE(first) << Narrow(first.error().message);
  ASSERT_TRUE(second.has_value());
  const SlotBlock onDisk = DecodeSlotBlock([&] {
    SlotBytes bytes{};
    const auto all = ReadFile(path);
    std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(SlotBlockOffset), 8, bytes.begin());
    return bytes;
  }());
#if defined(_WIN32)
  ASSERT_FALSE(*second) << "the share mode let a second writer in";
  EXPECT_TRUE(Contains(second->error().message, L"Cannot open")) << Narrow(second->error().message);
  EXPECT_EQ(onDisk, (SlotBlock{{100, 0, 0, 0}}));
#else
  EXPECT_TRUE(secondWaiting) << "the second writer did not wait for the lock";
  ASSERT_TRUE(*second) << Narrow(second->error().message);
  EXPECT_EQ(**second, (SlotBlock{{100, 121, 0, 0}})) << "the second did not read the first's value";
  EXPECT_EQ(secondBefore, (SlotBlock{{100, 0, 0, 0}})) << "what the second replaced is not what it read";
  EXPECT_EQ(onDisk, (SlotBlock{{100, 121, 0, 0}}));
#endif
}

// Device paths are refused by name before anything is opened; files with such words inside
// their names are not devices.
TEST(WindowsDevicePath, ReservedNamesAndTheDeviceNamespace) {
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"COM1", true},
      {L"com9", true},
      {L"LPT1:", true},
      {L"nul.exe", true},
      {L"C:\\games\\NUL", true},
      {L"C:\\games\\Con .exe", true},
      {L"C:aux", true},
      {L"conin$", true},
      {L"COM\u00b9", true},
      {L"\\\\.\\COM1", true},
      {L"\\\\.\\pipe\\game", true},
      {L"//./PhysicalDrive0", true},
      {L"\\\\?\\GLOBALROOT\\Device\\Null", true},
      {L"\\??\\C:\\games\\pes2012.exe", true},
      {L"\\\\?\\C:\\games\\pes2012.exe", false},
      {L"\\\\?\\UNC\\server\\share\\pes2012.exe", false},
      {L"\\\\server\\share\\pes2012.exe", false},
      {L"C:\\games\\pes2012.exe", false},
      {L"C:\\nul\\pes2012.exe", false},
      {L"console.exe", false},
      {L"COM10", false},
      {L"LPT0", false},
      {L"pes2012.exe", false},
      {L"", false},
  };
  for (const auto& [path, device] : cases) {
    EXPECT_EQ(NamesWindowsDevice(path), device) << Narrow(path);
  }
}

#if defined(_WIN32)
TEST(SlotFileKinds, DeviceNamesAreNeverOpened) {
  for (const wchar_t* path : {L"COM1", L"\\\\.\\pipe\\brindlemark-test", L"NUL"}) {
    SCOPED_TRACE(Narrow(path));
    auto read = ReadSlotBlock(path);
    ASSERT_FALSE(read);
    EXPECT_TRUE(Contains(read.error().message, L"names a device, not a file; it was not opened."))
        << Narrow(read.error().message);
    auto changed = ChangeSlots(path, Slot(0, 1));
    ASSERT_FALSE(changed);
    EXPECT_TRUE(Contains(changed.error().message, L"names a device"));
  }
}
#else
// A FIFO is refused before it is opened for use: the program waiting to write into it stays
// waiting (opening it for reading, as a plain open would, lets that writer go).
TEST(SlotFileKinds, AFifoIsNotOpenedAndItsWriterKeepsWaiting) {
  TempDir dir;
  const auto fifo = dir / "game.exe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> released{false};
  std::thread writer([&] {
    int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);  // blocks until someone reads
    released = true;
    if (fd >= 0) ::close(fd);
  });

  auto read = ReadSlotBlock(fifo);
  ASSERT_FALSE(read);
  EXPECT_TRUE(Contains(read.error().message, L"is a FIFO, not a file; it was not opened."))
      << Narrow(read.error().message);
  auto changed = ChangeSlots(fifo, Slot(0, 1));
  ASSERT_FALSE(changed);
  EXPECT_TRUE(Contains(changed.error().message, L"is a FIFO"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(released) << "the FIFO's writer was let go";

  // Opening it for reading does let the writer go: the check above could see it.
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!released && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(released);
  writer.join();
  ::close(reader);

  auto device = ChangeSlots("/dev/null", Slot(0, 1));
  ASSERT_FALSE(device);
  EXPECT_TRUE(Contains(device.error().message, L"\"/dev/null\" is a character device, not a file"))
      << Narrow(device.error().message);
}

// A program that holds the lock and does not let go: after the wait, the change gives up and
// says so, with nothing written.
TEST(ChangeSlots, ALockHeldTooLongEndsTheChangeWithNothingWritten) {
  TempDir dir;
  const auto path = dir / "game.exe";
  const auto before = GameBytes({{1, 2, 3, 4}});
  WriteFile(path, before);
  int other = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &lock), 0);
  bool waited = false;
  SlotChangeHooks hooks;
  hooks.whileWaiting = [&] { waited = true; };
  auto changed = ChangeSlots(path, Slot(0, 100), hooks);
  ::close(other);
  ASSERT_FALSE(changed);
  EXPECT_TRUE(waited);
  EXPECT_TRUE(Contains(changed.error().message,
                       L"is being changed by another program, which has held its lock for 5 "
                       L"seconds; it was not changed."))
      << Narrow(changed.error().message);
  EXPECT_EQ(ReadFile(path), before);
}
#endif

}  // namespace
}  // namespace brindlemark
