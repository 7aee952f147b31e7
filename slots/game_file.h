// A game file open for one operation: the platform's file calls behind a small interface, so the
// slot block's rules (length check, in-place write, flush, read-back) are the same everywhere.
#pragma once

#include <cstdint>
#include "basics/expected.h"
#include <filesystem>
#include <span>
#include <string>

namespace brindlemark {

struct SystemFailure {
  unsigned long code = 0;
  bool isFolder = false;  // the path names a folder: the caller says so in its own words
};

class GameFile {
 public:
  enum class Access { Read, ReadWrite };

  // Opens an existing file only; never creates one. Read access shares the file fully with
  // other programs; read-write lets others only read meanwhile.
  static Expected<GameFile, SystemFailure> Open(const std::filesystem::path& path,
                                                      Access access);

  GameFile(GameFile&& other) noexcept;
  GameFile& operator=(GameFile&& other) noexcept;
  GameFile(const GameFile&) = delete;
  GameFile& operator=(const GameFile&) = delete;
  ~GameFile();

  Expected<std::uint64_t, SystemFailure> Length() const;
  // Reads or writes exactly bytes.size() bytes at offset; a short transfer is a failure.
  Expected<void, SystemFailure> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const;
  Expected<void, SystemFailure> WriteAt(std::uint64_t offset,
                                             std::span<const std::uint8_t> bytes) const;
  // Puts written bytes on the disk before returning.
  Expected<void, SystemFailure> Flush() const;

 private:
  explicit GameFile(std::intptr_t handle) : handle_(handle) {}
  void Close() noexcept;

  std::intptr_t handle_ = -1;
};

// For messages: the path as the user typed it, never throwing on odd bytes.
std::wstring PathForDisplay(const std::filesystem::path& path);

}  // namespace brindlemark
