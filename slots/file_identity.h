// Which file a path named when it was read: what tells one file from another put at its path
// meanwhile (renamed over it, copied back). Plain data, so the journal can store it as text.
#pragma once

#include <cstdint>

namespace brindlemark {

struct FileIdentity {
  std::uint64_t volume = 0;  // Windows: the volume serial number; POSIX: st_dev
  std::uint64_t index = 0;   // Windows: the 64-bit file index; POSIX: st_ino
  std::uint64_t size = 0;    // the file's length in bytes when it was looked at

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The same file, whatever its length now: volume and index agree.
inline bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.volume == b.volume && a.index == b.index;
}

}  // namespace brindlemark
