// An open file of the system, owned and closed once: a file descriptor on POSIX and a HANDLE on
// Windows, both carried as an intptr_t whose "no file" is -1 (INVALID_HANDLE_VALUE).
#pragma once

#include <cstdint>

#include "basics/unique_handle.h"

namespace brindlemark {

struct FileHandleTraits {
  using Value = std::intptr_t;
  static constexpr Value Invalid() noexcept { return -1; }
  static void Close(Value handle) noexcept;  // close() or CloseHandle(); also ends its locks
};
using FileHandle = UniqueHandle<FileHandleTraits>;

}  // namespace brindlemark
