// The journal's files through the platform's own calls, behind one small interface, so that the
// journal's rules (lock, append, flush, bounded reads, rotation) are the same everywhere.
//
// Every program that keeps the journal locks one byte of journal.txt far past any data
// (kJournalLockOffset): exclusively to change the journal, shared to read it. Windows takes it
// with LockFileEx, POSIX with an open-file-description lock (F_OFD_SETLK); Wine turns a Windows
// program's lock into the POSIX lock on the same file, so a Windows and a Linux program that
// share a journal folder also keep out of each other. A byte past the data keeps Windows'
// enforced byte-range locks from refusing a plain reader (a text editor) the text itself.
//
// What is true of the journal's privacy on each system: POSIX opens only a regular file that is
// not a link, owned by this user, that neither group nor others may write, in a folder of the
// same kind (journal/journal_folder.h), and makes them 0600 and 0700. Windows makes the folder
// and files with a DACL that allows this user alone (under Wine 8: drwxr-x--- and -rw-r-----),
// refuses links (reparse points; under Wine a final path that is not the name opened), and does
// not check the ACL of a folder or file it finds.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "basics/expected.h"
#include "slots/file_identity.h"
#include "slots/game_path.h"
#include "slots/system_file.h"

namespace brindlemark {

inline constexpr std::uint64_t kJournalLockOffset = std::uint64_t{1} << 62;

struct JournalSystemFailure {
  enum class Kind {
    kSystem,    // a system call failed: `code` says why
    kMissing,   // no file (or folder) at the path
    kNotAFile,  // the path names a folder, FIFO or device: never opened for use
    kBusy,      // another program held the journal's lock for longer than we wait
    kLink,      // a symbolic link (a reparse point on Windows): never followed
    kNotOwned,      // POSIX: owned by another user, whose uid is `code`
    kOpenToOthers,  // POSIX: group or others may write it; `code` is its mode
  };
  unsigned long code = 0;
  Kind kind = Kind::kSystem;
};

// What the system's last failed call said (errno; GetLastError): kMissing for no such file or
// folder, kSystem otherwise.
JournalSystemFailure LastJournalSystemFailure();

class JournalFile {
 public:
  // Read: an existing regular file only (kMissing otherwise), under the shared lock.
  // Append: read and write, created (for its owner only) when missing, under the exclusive lock.
  // A lock held by another program is waited for up to `lockWait`, and no longer than the
  // command's `waiting` allows (slots/system_file.h). Never follows a link at the
  // path (kLink: O_NOFOLLOW; on Windows a reparse point, or a name whose final path is another
  // file's, as Wine shows a Unix link) and refuses what is not a regular file (kNotAFile). POSIX
  // also refuses a file of another user (kNotOwned) or one that group or others may write
  // (kOpenToOthers); one it creates is 0600. Windows creates it with an owner-only DACL
  // (journal/journal_folder.h) and does not read an existing one's back.
  enum class Access { Read, Append };
  static Expected<JournalFile, JournalSystemFailure> Open(const GamePath& path, Access access,
                                                          std::chrono::milliseconds lockWait,
                                                          const LockWaiting& waiting = {});

  JournalFile(JournalFile&&) noexcept = default;
  JournalFile& operator=(JournalFile&&) noexcept = default;

  Expected<std::uint64_t, JournalSystemFailure> Length() const;
  // Which file this is (volume and index) and its length now: what tells a file set aside or
  // put in its place from the one read before.
  Expected<FileIdentity, JournalSystemFailure> Identity() const;
  // Up to bytes.size() bytes at offset; fewer only where the file ends.
  Expected<std::size_t, JournalSystemFailure> ReadAt(std::uint64_t offset,
                                                     std::span<std::uint8_t> bytes) const;
  // All of bytes at offset, in one call where the system allows.
  Expected<void, JournalSystemFailure> WriteAt(std::uint64_t offset,
                                               std::span<const std::uint8_t> bytes) const;
  Expected<void, JournalSystemFailure> Flush() const;  // on the disk before it returns
  Expected<void, JournalSystemFailure> Truncate(std::uint64_t length) const;

  // The lock as Open takes it (kBusy when another program holds it for all of the wait), and
  // letting go of it with the file kept open: an append keeps the file that holds its record
  // for marking it complete, and lets others read the journal meanwhile.
  Expected<void, JournalSystemFailure> Lock(Access access, std::chrono::milliseconds lockWait,
                                            const LockWaiting& waiting) const;
  void Unlock() const;

 private:
  explicit JournalFile(FileHandle handle) : handle_(std::move(handle)) {}

  FileHandle handle_;  // closing it also ends the lock
};

// What the system says of the file at a journal's name without opening it (lstat; on Windows
// GetFileAttributesExW): its length and times, and on POSIX its device and inode. It changes
// when the file is written or another file is put at the name (a set-aside renames a new file
// over journal-old.txt). None when nothing is there.
struct JournalFileStamp {
  std::uint64_t size = 0;
  std::uint64_t made = 0;     // POSIX: the inode; Windows: the creation time
  std::uint64_t place = 0;    // POSIX: the device; Windows: the attributes
  std::uint64_t written = 0;  // the last write's time

  friend bool operator==(const JournalFileStamp&, const JournalFileStamp&) = default;
};
Expected<std::optional<JournalFileStamp>, JournalSystemFailure> JournalFileStampOf(
    const GamePath& path);

// 64 random bits from the system (getrandom, rand_s), for record ids; false when it has none.
bool SystemRandomBits(std::uint64_t& bits);

// The system's clock for the records: milliseconds since 1970 (UTC) for their times, and fine
// ticks that never go back, which stir a record's id where the system gives no random bits.
std::int64_t MillisecondsSince1970();
std::uint64_t FineTicks();

// `folder` and a file name in it, with the platform's separator.
GamePath PathInFolder(const GamePath& folder, const char* name);

// Where the journal lives unless a caller names a folder: %LOCALAPPDATA%\Brindlemark on Windows
// (under Wine inside the prefix); $XDG_STATE_HOME/brindlemark, or ~/.local/state/brindlemark
// when that is not set to an absolute path, elsewhere. BRINDLEMARK_JOURNAL_FOLDER, when set,
// names the folder itself on every system (a portable copy on a stick, a test's own folder;
// Wine sets LOCALAPPDATA from its prefix whatever the caller's environment says). Fails, in
// words, when the environment names no such place.
inline constexpr char kJournalFolderVariable[] = "BRINDLEMARK_JOURNAL_FOLDER";
Expected<GamePath, std::wstring> DefaultJournalFolder();

// The absolute form of a path: on Windows GetFullPathNameW (the key of earlier versions, which
// journal/game_file_names.h still finds records by); on POSIX the real path (links resolved) of
// an existing file, else the path made absolute.
Expected<GamePath, JournalSystemFailure> FullPathForJournal(const GamePath& path);

}  // namespace brindlemark
