// POSIX calls for the journal's folder: ownership and modes, 0700 folders, rename over.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "journal/journal_folder.h"
#include "slots/system_file.h"

namespace brindlemark {

namespace {

using Kind = JournalSystemFailure::Kind;

// The folder a path's last name is in ("/" for "/x", "." for "x").
GamePath FolderOf(const GamePath& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == GamePath::npos) return ".";
  return slash == 0 ? GamePath("/") : path.substr(0, slash);
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

Expected<void, JournalSystemFailure> MakeJournalFolder(const GamePath& folder) {
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return {};
  if (errno != ENOENT) return Fail(LastJournalSystemFailure());
  // A parent is missing: make it first, then this one.
  const std::size_t end = folder.find_last_not_of('/');
  const std::size_t slash = end == GamePath::npos ? GamePath::npos : folder.rfind('/', end);
  if (slash == GamePath::npos || slash == 0) return Fail(LastJournalSystemFailure());
  if (auto parent = MakeJournalFolder(folder.substr(0, slash)); !parent) return parent;
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return {};
  return Fail(LastJournalSystemFailure());
}

Expected<void, JournalSystemFailure> CheckJournalFolder(const GamePath& folder) {
  // stat, not lstat: a link to a private folder of this user's is that folder.
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return Fail(LastJournalSystemFailure());
  if (!S_ISDIR(info.st_mode)) return Fail(JournalSystemFailure{ENOTDIR, Kind::kNotAFile});
  if (info.st_uid != ::geteuid()) return Fail(JournalSystemFailure{info.st_uid, Kind::kNotOwned});
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return Fail(JournalSystemFailure{info.st_mode & 07777u, Kind::kOpenToOthers});
  }
  return {};
}

Expected<void, JournalSystemFailure> ReplaceFileByRename(const GamePath& path,
                                                         std::span<const std::uint8_t> bytes) {
  const GamePath part = path + ".new";
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
  FileHandle file(::open(part.c_str(), kFlags, 0600));
  if (!file && errno == EEXIST) {
    // What a set-aside cut short left behind (the folder is private): it is ours to remove.
    if (::unlink(part.c_str()) != 0 && errno != ENOENT) return Fail(LastJournalSystemFailure());
    file.Reset(::open(part.c_str(), kFlags, 0600));
  }
  if (!file) return Fail(LastJournalSystemFailure());
  const int fd = static_cast<int>(file.Get());
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  JournalSystemFailure failure = ok ? JournalSystemFailure{} : LastJournalSystemFailure();
  file.Reset();
  if (ok && ::rename(part.c_str(), path.c_str()) != 0) {
    failure = LastJournalSystemFailure();
    if (failure.code == EISDIR) failure.kind = Kind::kNotAFile;
    ok = false;
  }
  if (!ok) {
    (void)::unlink(part.c_str());
    return Fail(failure);
  }
  // The new name on the disk too; a folder that cannot be flushed still holds it.
  if (const FileHandle folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      folder) {
    (void)::fsync(static_cast<int>(folder.Get()));
  }
  return {};
}

}  // namespace brindlemark
