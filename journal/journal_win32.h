// Windows only, for the journal's own _win32 sources: the security of a folder or file that only
// this user may use, given when it is created, and the final path of an open handle.
//
// OwnerOnlySecurity: The DACL is protected, so nothing of the parent's
// is inherited; a folder passes it on to what is made in it. Under Wine 8 it becomes the Unix
// modes drwxr-x--- and -rw-r----- (measured; without it, drwxr-xr-x and -rw-r--r--).
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brindlemark {

class OwnerOnlySecurity {
 public:
  enum class For { kFolder, kFile };
  explicit OwnerOnlySecurity(For what);
  OwnerOnlySecurity(const OwnerOnlySecurity&) = delete;
  OwnerOnlySecurity& operator=(const OwnerOnlySecurity&) = delete;

  // For CreateDirectoryW and CreateFileW; null (the system's default) when this process's user
  // could not be read.
  SECURITY_ATTRIBUTES* Attributes() { return ready_ ? &attributes_ : nullptr; }

 private:
  std::vector<std::uint8_t> user_;  // TOKEN_USER
  std::vector<std::uint8_t> acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
  bool ready_ = false;
};

// The path the system opened for `handle` (GetFinalPathNameByHandleW: links, 8.3 names and subst
// drives resolved), without its "\\?\" ("\\?\UNC\" becomes "\\"); none when it will not say.
std::optional<std::wstring> FinalPathOf(HANDLE handle);

}  // namespace brindlemark
