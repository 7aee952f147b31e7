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

#include <atomic>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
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

// A beforeWrite hook that only acts, and lets the change go on.
std::function<Expected<void, FileError>(const SlotChangeState&)> Meanwhile(
    std::function<void()> act) {
  return [act = std::move(act)](const SlotChangeState&) -> Expected<void, FileError> {
    act();
    return {};
  };
}

SlotBlock BlockOf(const std::vector<std::uint8_t>& file) {
  SlotBytes bytes{};
  std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(SlotBlockOffset), 8, bytes.begin());
  return DecodeSlotBlock(bytes);
}

// Another program's lock of the slot block's bytes, as a Windows program (LockFileEx) or a
// Linux program (an open-file-description lock) takes it; held until destroyed.
class OtherProgramsLock {
 public:
  OtherProgramsLock(const fs::path& path, bool exclusive, std::uint64_t offset = SlotBlockOffset) {
#if defined(_WIN32)
    // A reader's handle has no write access: the writer's share mode lets it be.
    handle_ = CreateFileW(path.c_str(), exclusive ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    held_ = handle_ != INVALID_HANDLE_VALUE &&
            LockFileEx(handle_,
                       LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0), 0,
                       kSlotBlockSize, 0, &at);
#else
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    lock.l_len = static_cast<off_t>(kSlotBlockSize);
    held_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &lock) == 0;
#endif
  }
  ~OtherProgramsLock() { Release(); }
  OtherProgramsLock(const OtherProgramsLock&) = delete;
  OtherProgramsLock& operator=(const OtherProgramsLock&) = delete;
  bool held() const { return held_; }
  // Writes the bytes at the block's offset, as the lock's holder, then lets go.
  void WriteAndRelease(const SlotBytes& bytes) {
#if defined(_WIN32)
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(SlotBlockOffset);
    DWORD put = 0;
    WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &put, &at);
#else
    (void)!::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(SlotBlockOffset));
#endif
    Release();
  }
  void Release() {
#if defined(_WIN32)
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
#else
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
#endif
  }

 private:
#if defined(_WIN32)
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
  int fd_ = -1;
#endif
  bool held_ = false;
};

TEST(ChangeSlots, ChangesTheNamedSlotsOnly) {
  TempDir dir;
  const auto path = dir / "game.exe";
  const auto before = GameBytes({{100, -1, 327, 5}});
  WriteFile(path, before);
  SlotChanges changes;
  changes[1] = 1254;
  changes[3] = -2;
  SlotBlock replaced;
  auto changed = ChangeSlots(path, changes, {}, std::nullopt, &replaced);
  ASSERT_TRUE(changed) << Narrow(changed.error().message);
  EXPECT_EQ(*changed, (SlotBlock{{100, 1254, 327, -2}}));
  EXPECT_EQ(replaced, (SlotBlock{{100, -1, 327, 5}}));
  EXPECT_EQ(ReadFile(path), GameBytes({{100, 1254, 327, -2}}));
}

// Another program acts between our read and our write, or between the mapping of the block's
// page and the copy into it. On Windows the open keeps it out (it fails, and our change lands);
// elsewhere it succeeds, and the change must then fail saying what happened, with the file
// exactly as that program left it: not grown, not mixed.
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
  for (const bool mapped : {false, true})
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SCOPED_TRACE(mapped ? "between the mapping and the copy" : "between the read and the write");
    TempDir dir;
    const auto path = dir / "game.exe";
    WriteFile(path, GameBytes(start));
    std::error_code refused;
    SlotChangeHooks hooks;
    if (mapped) {
      hooks.viewMapped = [&] { c.act(path, refused); };
    } else {
      hooks.beforeWrite = Meanwhile([&] { c.act(path, refused); });
    }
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
  firstHooks.beforeWrite = Meanwhile([&] {
    // The first holds the file, has read the block and is about to write: the second starts.
    secondWriter = std::thread([&] {
      SlotChangeHooks hooks;
      hooks.waiting.whileWaiting = [&] {
        std::lock_guard lock(mutex);
        secondWaiting = true;
        changed.notify_all();
      };
      auto result = ChangeSlots(path, Slot(1, 121), hooks, std::nullopt, &secondBefore);
      std::lock_guard lock(mutex);
      second.emplace(std::move(result));
      secondDone = true;
      changed.notify_all();
    });
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30),
                                 [&] { return secondWaiting || secondDone; }));
  });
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

// Save's rule: the change goes ahead only while the path names the file that was read and its
// slots hold what was read; otherwise nothing is written anywhere and the reason says what
// changed. Writing back the very values read is no change.
TEST(ChangeSlots, OnlyIntoTheFileReadAndOverTheSlotsRead) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& path)> meanwhile;
    std::optional<FileError::Cause> cause;  // none: the change goes ahead
    std::wstring reason;
  };
  const SlotBlock start{{1, 2, 3, 4}};
  const SlotBlock other{{11, 12, 13, 14}};
  const Case cases[] = {
      {"nothing happened", [](const fs::path&) {}, std::nullopt, L""},
      {"the same values written again", [&](const fs::path& path) {
         WriteFile(path, GameBytes(start));
       }, std::nullopt, L""},
      {"slots 2 and 4 changed by another program",
       [](const fs::path& path) { WriteFile(path, GameBytes({{1, 222, 3, 44}})); },
       FileError::Cause::kSlotsChanged,
       L"\" was changed by another program since its slots were read: slot 2 from 2 to 222, "
       L"slot 4 from 4 to 44."},
      {"a new file renamed over the path",
       [&](const fs::path& path) {
         WriteFile(path.parent_path() / "new.exe", GameBytes(other));
         fs::rename(path.parent_path() / "new.exe", path);
       },
       FileError::Cause::kReplaced,
       L"is not the file that was read: another file has been put at its path since."},
      {"a short file renamed over the path",
       [&](const fs::path& path) {
         WriteFile(path.parent_path() / "new.exe", PatternBytes(100));
         fs::rename(path.parent_path() / "new.exe", path);
       },
       FileError::Cause::kReplaced, L"is not the file that was read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto path = dir / "game.exe";
    WriteFile(path, GameBytes(start));
    auto read = ReadSlotFile(path);
    ASSERT_TRUE(read) << Narrow(read.error().message);
    EXPECT_EQ(read->block, start);
    c.meanwhile(path);
    const auto before = ReadFile(path);
    const SlotExpectation expected{read->identity, read->bytes};
    auto changed = ChangeSlots(path, Slot(0, 100), {}, expected);
    if (!c.cause) {
      ASSERT_TRUE(changed) << Narrow(changed.error().message);
      EXPECT_EQ(BlockOf(ReadFile(path)), (SlotBlock{{100, 2, 3, 4}}));
      continue;
    }
    ASSERT_FALSE(changed) << "the change went into a file the reader never saw";
    EXPECT_EQ(changed.error().cause, *c.cause);
    EXPECT_TRUE(Contains(changed.error().message, c.reason)) << Narrow(changed.error().message);
    EXPECT_FALSE(changed.error().mayBeWritten);
    EXPECT_EQ(ReadFile(path), before) << "something was written";
    if (*c.cause == FileError::Cause::kSlotsChanged) {
      ASSERT_TRUE(changed.error().slotsChanged);
      EXPECT_EQ(changed.error().slotsChanged->first, start);
      EXPECT_EQ(changed.error().slotsChanged->second, (SlotBlock{{1, 222, 3, 44}}));
    }
  }
}

// The journal's seam: under the lock, before the write, the hook sees the file, the bytes found
// and the bytes to write, and a failure it returns ends the change with nothing written; after
// the read-back it sees the bytes on the disk.
TEST(ChangeSlots, HooksActUnderTheLockBeforeAndAfterTheWrite) {
  TempDir dir;
  const auto path = dir / "game.exe";
  const auto before = GameBytes({{1, 2, 3, 4}});
  WriteFile(path, before);
  auto read = ReadSlotFile(path);
  ASSERT_TRUE(read);

  bool after = false;
  SlotChangeHooks stop;
  stop.beforeWrite = [&](const SlotChangeState& state) -> Expected<void, FileError> {
    EXPECT_TRUE(SameFile(state.identity, read->identity));
    EXPECT_EQ(state.identity.size, kSlotBlockEnd);
    EXPECT_EQ(state.found, read->bytes);
    EXPECT_EQ(state.toWrite, EncodeSlotBlock({{1, 500, 3, 4}}));
    return Fail(FileError{L"the journal cannot be written"});
  };
  stop.afterReadBack = [&](const SlotChangeState&) { after = true; };
  auto stopped = ChangeSlots(path, Slot(1, 500), stop);
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().message, L"the journal cannot be written");
  EXPECT_FALSE(after);
  EXPECT_EQ(ReadFile(path), before);

  SlotChangeHooks watch;
  watch.afterReadBack = [&](const SlotChangeState& state) {
    after = true;
    EXPECT_EQ(BlockOf(ReadFile(path)), DecodeSlotBlock(state.toWrite));
  };
  ASSERT_TRUE(ChangeSlots(path, Slot(1, 500), watch));
  EXPECT_TRUE(after);
}

// One lock for readers and writers, over exactly the block's bytes: a reader waits for another
// program's change of them and reads what it left (never the block half written), a writer
// waits for another program's read, and a lock of other bytes keeps nobody waiting.
TEST(SlotLock, ReadersAndWritersWaitForEachOtherOnTheBlockOnly) {
  TempDir dir;
  const auto path = dir / "game.exe";
  WriteFile(path, GameBytes({{1, 2, 3, 4}}));
  {
    OtherProgramsLock writer(path, true);
    ASSERT_TRUE(writer.held());
    std::optional<Expected<SlotBlock, FileError>> read;
    std::thread reader([&] { read.emplace(ReadSlotBlock(path)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    writer.WriteAndRelease(EncodeSlotBlock({{7, 7, 7, 7}}));
    reader.join();
    ASSERT_TRUE(*read) << Narrow(read->error().message);
    EXPECT_EQ(**read, (SlotBlock{{7, 7, 7, 7}})) << "the reader did not wait for the writer";
  }
  {
    OtherProgramsLock reader(path, false);
    ASSERT_TRUE(reader.held());
    std::atomic<bool> waiting{false};
    SlotChangeHooks hooks;
    hooks.waiting.whileWaiting = [&] { waiting = true; };
    std::optional<Expected<SlotBlock, FileError>> changed;
    std::thread writer([&] { changed.emplace(ChangeSlots(path, Slot(0, 100), hooks)); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (!waiting && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(waiting) << "the writer did not wait for the reader";
    reader.Release();
    writer.join();
    ASSERT_TRUE(*changed) << Narrow(changed->error().message);
    EXPECT_EQ(BlockOf(ReadFile(path)), (SlotBlock{{100, 7, 7, 7}}));
  }
  {
    OtherProgramsLock beside(path, false, SlotBlockOffset - kSlotBlockSize);
    ASSERT_TRUE(beside.held());
    bool waited = false;
    SlotChangeHooks hooks;
    hooks.waiting.whileWaiting = [&] { waited = true; };
    EXPECT_TRUE(ChangeSlots(path, Slot(1, 121), hooks));
    EXPECT_FALSE(waited) << "a lock of other bytes kept the writer waiting";
  }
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

// A program started with SIGBUS blocked (a parent may leave it so) is not killed without a word
// when the file is cut under the mapped write: the change fails and says so.
TEST(ChangeSlots, ACutUnderTheWriteFailsWithBusErrorsBlocked) {
  TempDir dir;
  const auto path = dir / "game.exe";
  WriteFile(path, GameBytes({{1, 2, 3, 4}}));
  sigset_t bus;
  sigset_t before;
  sigemptyset(&bus);
  sigaddset(&bus, SIGBUS);
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &bus, &before), 0);
  SlotChangeHooks hooks;
  hooks.beforeWrite = Meanwhile([&] { fs::resize_file(path, 4096); });
  auto changed = ChangeSlots(path, Slot(0, 100), hooks);
  sigset_t after;
  ::pthread_sigmask(SIG_SETMASK, &before, &after);
  ASSERT_FALSE(changed);
  EXPECT_EQ(changed.error().cause, FileError::Cause::kShortened);
  EXPECT_EQ(sigismember(&after, SIGBUS), 1) << "the caller's blocked SIGBUS was not given back";
  EXPECT_EQ(fs::file_size(path), 4096u);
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
  hooks.waiting.whileWaiting = [&] { waited = true; };
  auto changed = ChangeSlots(path, Slot(0, 100), hooks);
  ::close(other);
  ASSERT_FALSE(changed);
  EXPECT_TRUE(waited);
  EXPECT_TRUE(Contains(changed.error().message,
                       L"is in use by another program, which has held its lock for 5 "
                       L"seconds; it was not changed."))
      << Narrow(changed.error().message);
  EXPECT_EQ(ReadFile(path), before);
}

// The bus-error guard of the mapped write stays in place between writes and passes on what is
// not its own: a SIGBUS outside a write reaches the handler that was there before ours, and a
// handler put in place after ours does not take the guard from the next write.
volatile sig_atomic_t gOwnHandlerArmed = 0;

TEST(ChangeSlotsDeathTest, TheBusErrorGuardChainsToTheHandlerBeforeIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto cutWrite = [] {
    TempDir dir;
    const auto path = dir / "game.exe";
    WriteFile(path, GameBytes({{1, 2, 3, 4}}));
    SlotChangeHooks hooks;
    hooks.viewMapped = [&] { fs::resize_file(path, 4096); };
    auto changed = ChangeSlots(path, Slot(0, 100), hooks);
    return !changed && Contains(changed.error().message, L"was cut short by another program");
  };
  const auto own = [] {
    struct sigaction handler {};
    handler.sa_handler = [](int) { ::_exit(gOwnHandlerArmed != 0 ? 7 : 5); };
    sigemptyset(&handler.sa_mask);
    ::sigaction(SIGBUS, &handler, nullptr);
  };
  EXPECT_EXIT(
      {
        own();
        if (!cutWrite()) ::_exit(3);  // ours comes in front of the program's own
        own();                        // and the program's own in front of ours again
        if (!cutWrite()) ::_exit(4);
        // Between writes the guard stays in place (a SIGBUS of another thread's write meanwhile
        // is the guard's to take), and what is not its own goes to the handler before it.
        struct sigaction now {};
        ::sigaction(SIGBUS, nullptr, &now);
        if ((now.sa_flags & SA_SIGINFO) == 0) ::_exit(6);
        gOwnHandlerArmed = 1;
        ::raise(SIGBUS);
        ::_exit(0);
      },
      ::testing::ExitedWithCode(7), "");
}
#endif

}  // namespace
}  // namespace brindlemark
