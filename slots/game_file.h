// A game file open for one operation: the platform's file calls behind a small interface, so the
// slot block's rules (lock, length check, in-place write, flush, read-back) are the same
// everywhere.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>

#include "basics/expected.h"
#include "slots/file_identity.h"
#include "slots/game_path.h"
#include "slots/system_file.h"

namespace brindlemark {

struct SystemFailure {
  enum class Kind {
    kSystem,     // a system call failed: `code` says why
    kFolder,     // the path names a folder
    kNotAFile,   // a FIFO, socket or device, refused before it was opened for use (`what`)
    kDevice,     // a Windows device name ("COM1", "\\.\..."), refused before any open
    kBusy,       // another program held the lock of the bytes for longer than we wait
    kShortened,  // the file was cut short by another program while the block was written
    kReadOnlyMedium,  // refused (`code` says how) because the file's volume cannot be written
    kUnflushed,  // written into the file's pages, which the system then failed to write out
  };
  SystemFailure() = default;
  explicit SystemFailure(unsigned long failureCode, Kind failureKind = Kind::kSystem,
                         std::wstring failureWhat = {})
      : code(failureCode), kind(failureKind), what(std::move(failureWhat)) {}

  unsigned long code = 0;
  Kind kind = Kind::kSystem;
  std::wstring what;  // kNotAFile: "a FIFO", "a character device", ...
};

class GameFile {
 public:
  // One lock protocol for Windows programs, Wine programs and Linux programs alike: a
  // byte-range lock over the bytes in question, shared to read and exclusive to change. Wine
  // turns a Windows byte-range lock into a POSIX lock of the Unix file, so a Linux program's
  // open-file-description lock of the same bytes meets it.
  // Read: shares the file with every other program; the shared lock keeps a change of ours
  // (or of anyone who locks as we do) from being read half done.
  // Change: read and write under the exclusive lock. On Windows the share mode also denies
  // other writers (a second writer's open fails at once) and renaming or deleting the file.
  // A lock held by another program is waited for a few seconds, then the open fails (kBusy).
  enum class Access { Read, Change };

  // Opens an existing regular file only; never creates one. What the path names is checked
  // before it is opened for use: a FIFO, socket or device is never opened for reading or
  // writing. `whileWaiting` runs once when the lock is held by someone else and we wait.
  static Expected<GameFile, SystemFailure> Open(const GamePath& path, Access access,
                                                ByteRange locked,
                                                const std::function<void()>& whileWaiting = {});

  GameFile(GameFile&&) noexcept = default;
  GameFile& operator=(GameFile&&) noexcept = default;

  Expected<std::uint64_t, SystemFailure> Length() const;
  // Which file this is (volume, index) and its length now.
  Expected<FileIdentity, SystemFailure> Identity() const;
  // Reads exactly bytes.size() bytes at offset; a short read is a failure.
  Expected<void, SystemFailure> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const;
  // Writes exactly bytes.size() bytes (all in one page) at offset, in place, through a mapping
  // of the file as long as it is: a mapping cannot make the file longer, and nothing lands past
  // the end of a file that another program cut meanwhile (a page wholly past it fails with
  // kShortened, nothing written; a byte past the end in the file's last page is dropped, which
  // the read-back shows). A page the system cannot store (a full disk) fails with its reason.
  Expected<void, SystemFailure> WriteAt(std::uint64_t offset,
                                        std::span<const std::uint8_t> bytes) const;
  // Puts written bytes on the disk before returning.
  Expected<void, SystemFailure> Flush() const;
  // Whether `path` still names this open file (another program may have renamed a new file
  // over it meanwhile). Always true where the open itself forbids that (Windows).
  Expected<bool, SystemFailure> StillAt(const GamePath& path) const;

 private:
  GameFile(FileHandle handle, GamePath path) : handle_(std::move(handle)), path_(std::move(path)) {}

  FileHandle handle_;  // closing it also ends the lock
  GamePath path_;  // as opened: for what the system can tell only by name (free space)
};

}  // namespace brindlemark
