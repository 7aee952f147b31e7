// POSIX calls for the journal's files: the native build (Linux tool, portable tests).
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>

#include "journal/journal_file.h"

namespace brindlemark {

namespace {

using Kind = JournalSystemFailure::Kind;

// Reads errno, so it must be called straight after the failed call, before another call can change
// it.
JournalSystemFailure Failure() {
  const int code = errno;
  // ENOTDIR: a file stands where a folder of the path should be; making the folders says so.
  const bool missing = code == ENOENT || code == ENOTDIR;
  return {static_cast<unsigned long>(code), missing ? Kind::kMissing : Kind::kSystem};
}

int Fd(const FileHandle& handle) { return static_cast<int>(handle.Get()); }

}  // namespace

JournalSystemFailure LastJournalSystemFailure() { return Failure(); }

// Checks the opened descriptor with fstat, not the path, so the file that was judged is the one
// later read or written, even if the name changes meanwhile. The lock comes last, after type,
// owner and mode have passed.
Expected<JournalFile, JournalSystemFailure> JournalFile::Open(const GamePath& path, Access access,
                                                              std::chrono::milliseconds lockWait,
                                                              const LockWaiting& waiting) {
  // O_NONBLOCK: a FIFO put at the path must not hold the program in open(); it is refused below.
  // O_NOFOLLOW: a link at the journal's name is never followed to a file that is not ours.
  const int flags = (access == Access::Read ? O_RDONLY : O_RDWR | O_CREAT) | O_CLOEXEC |
                    O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
  // The mode counts only when O_CREAT makes the file; an existing file keeps its own and is
  // checked below.
  const int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) {
    JournalSystemFailure failure = Failure();
    // EISDIR comes only from opening a folder for writing. Opened for reading, a folder succeeds
    // here and is refused by the S_ISREG test. O_NOFOLLOW reports a link as ELOOP.
    if (failure.code == EISDIR) failure.kind = Kind::kNotAFile;
    if (failure.code == ELOOP) failure.kind = Kind::kLink;
    return Fail(failure);
  }
  // Owns the descriptor from here on, so each early return below closes it.
  JournalFile file{FileHandle(fd)};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Fail(Failure());
  if (!S_ISREG(info.st_mode)) return Fail(JournalSystemFailure{EINVAL, Kind::kNotAFile});
  // Only a file of this user's that no one else may write decides what undo writes.
  if (info.st_uid != ::geteuid()) return Fail(JournalSystemFailure{info.st_uid, Kind::kNotOwned});
  // Mode 0644 passes; 0664 has the group's write bit (0664 & 0022 = 0020) and is refused, with
  // 0664 as the code.
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return Fail(JournalSystemFailure{info.st_mode & 07777u, Kind::kOpenToOthers});
  }
  if (auto locked = file.Lock(access, lockWait, waiting); !locked) return Fail(locked.error());
  return file;
}

// An exclusive POSIX record lock needs a descriptor open for writing, so Access::Append suits only
// a file that was opened with it. A lock held elsewhere becomes kBusy, while other errors stay
// kSystem with their code.
Expected<void, JournalSystemFailure> JournalFile::Lock(Access access,
                                                       std::chrono::milliseconds lockWait,
                                                       const LockWaiting& waiting) const {
  const LockMode mode = access == Access::Read ? LockMode::kShared : LockMode::kExclusive;
  auto locked = LockRange(handle_.Get(), mode, {kJournalLockOffset, 1}, lockWait, waiting);
  if (!locked) {
    return Fail(JournalSystemFailure{locked.error().code,
                                     locked.error().held ? Kind::kBusy : Kind::kSystem});
  }
  return {};
}

void JournalFile::Unlock() const {
  // Zeroed because the F_OFD commands require l_pid to be 0. The range must be the same byte Lock
  // takes; its offset, 2 to the 62nd, still fits a signed 64-bit off_t.
  struct flock lock {};
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(kJournalLockOffset);
  lock.l_len = 1;
  (void)::fcntl(Fd(handle_), F_OFD_SETLK, &lock);  // fails only for a handle that holds none
}

Expected<std::uint64_t, JournalSystemFailure> JournalFile::Length() const {
  struct stat info {};
  if (::fstat(Fd(handle_), &info) != 0) return Fail(Failure());
  return static_cast<std::uint64_t>(info.st_size);
}

// Asks the open handle, so the answer stays with this file after a rename puts another at its
// name; JournalFileStampOf asks the name instead.
Expected<FileIdentity, JournalSystemFailure> JournalFile::Identity() const {
  struct stat info {};
  if (::fstat(Fd(handle_), &info) != 0) return Fail(Failure());
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino),
                      static_cast<std::uint64_t>(info.st_size)};
}

// Loops because pread may return less than asked. For 100 bytes at offset 40 of a 100-byte file,
// the first call gives 60, the next, at offset 100, gives 0, and the result is 60. An offset at or
// past the end gives 0 and is no failure.
Expected<std::size_t, JournalSystemFailure> JournalFile::ReadAt(std::uint64_t offset,
                                                                std::span<std::uint8_t> bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::pread(Fd(handle_), bytes.data() + done, bytes.size() - done,
                                static_cast<off_t>(offset + done));
    // A signal interrupted the call before it read anything, so the same range is asked for again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Fail(Failure());
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

// Continues after short writes until all bytes are handed over. On a failure part way, the bytes
// already written stay in the file, and the caller is not told how many.
Expected<void, JournalSystemFailure> JournalFile::WriteAt(std::uint64_t offset,
                                                          std::span<const std::uint8_t> bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::pwrite(Fd(handle_), bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return Fail(Failure());
    // Without this, a call that writes nothing and reports no error would repeat for ever.
    if (put == 0) return Fail(JournalSystemFailure{EIO});
    done += static_cast<std::size_t>(put);
  }
  return {};
}

Expected<void, JournalSystemFailure> JournalFile::Flush() const {
  // The appended bytes and the length that reaches them; the times of the file need not wait.
  if (::fdatasync(Fd(handle_)) != 0) return Fail(Failure());
  return {};
}

// A length beyond the present end extends the file with zero bytes instead of cutting it.
Expected<void, JournalSystemFailure> JournalFile::Truncate(std::uint64_t length) const {
  if (::ftruncate(Fd(handle_), static_cast<off_t>(length)) != 0) return Fail(Failure());
  return {};
}

// lstat describes a link itself, not its target. ENOENT is a success with an empty stamp; ENOTDIR,
// a file where a folder should be, is a failure of kind kMissing.
Expected<std::optional<JournalFileStamp>, JournalSystemFailure> JournalFileStampOf(
    const GamePath& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return std::optional<JournalFileStamp>();
    return Fail(Failure());
  }
  // Seconds and nanoseconds in one number, so writes within one second can differ: 5 s and 20 ns
  // give 5000000020. Present-day times, near 1.8e18, fit well within 64 bits.
  const auto nanoseconds = static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 1000000000u +
                           static_cast<std::uint64_t>(info.st_mtim.tv_nsec);
  return std::optional<JournalFileStamp>(JournalFileStamp{
      static_cast<std::uint64_t>(info.st_size), static_cast<std::uint64_t>(info.st_ino),
      static_cast<std::uint64_t>(info.st_dev), nanoseconds});
}

bool SystemRandomBits(std::uint64_t& bits) {
  // GRND_NONBLOCK makes the call fail instead of waiting while the system's random source is not
  // ready. Anything but a full eight bytes counts as none.
  return ::getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits);
}

std::int64_t MillisecondsSince1970() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

std::uint64_t FineTicks() {
  // The steady clock's own ticks, from a start that is not 1970: use them for difference and
  // order, not as a date.
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

GamePath PathInFolder(const GamePath& folder, const char* name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// An empty variable counts as unset. A relative BRINDLEMARK_JOURNAL_FOLDER is an error and does
// not fall through to the other places, while a relative XDG_STATE_HOME is passed over. With only
// HOME=/home/me set, the result is /home/me/.local/state/brindlemark.
Expected<GamePath, std::wstring> DefaultJournalFolder() {
  if (const char* own = std::getenv(kJournalFolderVariable); own != nullptr && own[0] != '\0') {
    if (own[0] == '/') return GamePath(own);
    return Fail(std::wstring(L"BRINDLEMARK_JOURNAL_FOLDER does not name an absolute folder, so "
                             L"there is no place for the journal"));
  }
  // An XDG base folder that is not absolute is to be ignored.
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return PathInFolder(state, "brindlemark");
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    return Fail(std::wstring(L"neither XDG_STATE_HOME nor HOME names an absolute folder, so "
                             L"there is no place for the journal"));
  }
  return PathInFolder(PathInFolder(PathInFolder(home, ".local"), "state"), "brindlemark");
}

Expected<GamePath, JournalSystemFailure> FullPathForJournal(const GamePath& path) {
  // With a null buffer, realpath allocates the result, which is copied and then freed. It fails
  // when the file does not exist, which leads to the fallback below.
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    GamePath full(real);
    std::free(real);
    return full;
  }
  // The fallback only makes the path absolute: links and dots stay. In /srv, a missing "a/../b"
  // becomes "/srv/a/../b", so the text may change once the file exists.
  if (!path.empty() && path[0] == '/') return path;
  std::string folder(PATH_MAX, '\0');
  if (::getcwd(folder.data(), folder.size()) == nullptr) return Fail(Failure());
  // Cuts the buffer at getcwd's terminator; otherwise the file name would be appended after
  // thousands of zero characters.
  folder.resize(folder.find('\0'));
  return PathInFolder(folder, path.c_str());
}

}  // namespace brindlemark
