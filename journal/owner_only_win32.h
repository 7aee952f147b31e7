// Windows only, for the journal's own _win32 sources: the security of a folder or file that only
// this user may use, given when it is created. The DACL is protected, so nothing of the parent's
// is inherited; a folder passes it on to what is made in it. Under Wine 8 it becomes the Unix
// modes drwxr-x--- and -rw-r----- (measured; without it, drwxr-xr-x and -rw-r--r--).
#pragma once

#include <windows.h>

#include <cstdint>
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

}  // namespace brindlemark
