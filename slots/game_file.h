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
#include "slots/game_path.h"

namespace brindlemark {

struct SystemFailure {
  enum class Kind {
    kSystem,     // a system call failed: `code` says why
    kFolder,     // the path names a folder
    kNotAFile,   // a FIFO, socket or device, refused before it was opened for use (`what`)
    kDevice,     // a Windows device name ("COM1", "\\.\..."), refused before any open
    kBusy,       // another program held the file's lock for longer than we wait
    kShortened,  // the file was cut short by another program while the block was written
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
  // Read: shares the file with every other program; on POSIX a shared lock keeps a change of
  // ours from being read half done.
  // Change: read and write, and no other writer meanwhile. On Windows the share mode denies
  // other writers (a second writer's open fails at once); on POSIX an exclusive lock of the
  // open file, waited for a few seconds, keeps out every program that locks it as we do.
  enum class Access { Read, Change };

  // Opens an existing regular file only; never creates one. What the path names is checked
  // before it is opened for use: a FIFO, socket or device is never opened for reading or
  // writing. `whileWaiting` runs once when the lock is held by someone else and we wait.
  static Expected<GameFile, SystemFailure> Open(const GamePath& path, Access access,
                                                const std::function<void()>& whileWaiting = {});

  GameFile(GameFile&& other) noexcept;
  GameFile& operator=(GameFile&& other) noexcept;
  GameFile(const GameFile&) = delete;
  GameFile& operator=(const GameFile&) = delete;
  ~GameFile();

  Expected<std::uint64_t, SystemFailure> Length() const;
  // Reads exactly bytes.size() bytes at offset; a short read is a failure.
  Expected<void, SystemFailure> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const;
  // Writes exactly bytes.size() bytes at offset, in place, and never makes the file longer:
  // bytes past the end (another program cut the file) fail with kShortened.
  Expected<void, SystemFailure> WriteAt(std::uint64_t offset,
                                        std::span<const std::uint8_t> bytes) const;
  // Puts written bytes on the disk before returning.
  Expected<void, SystemFailure> Flush() const;
  // Whether `path` still names this open file (another program may have renamed a new file
  // over it meanwhile). Always true where the open itself forbids that (Windows).
  Expected<bool, SystemFailure> StillAt(const GamePath& path) const;

 private:
  explicit GameFile(std::intptr_t handle) : handle_(handle) {}
  void Close() noexcept;

  std::intptr_t handle_ = -1;
};

}  // namespace brindlemark
