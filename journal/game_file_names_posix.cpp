// POSIX names of a game file for the journal: its real path, and its device and inode.
#include <sys/stat.h>

#include "journal/game_file_names.h"

namespace brindlemark {

Expected<GameFileNames, JournalSystemFailure> GameFileNamesForJournal(const GamePath& path) {
  auto full = FullPathForJournal(path);
  if (!full) return Fail(full.error());
  GameFileNames names;
  names.key = *full;
  names.shown = *full;
  names.names.push_back(*full);
  // stat, not open: it never lets go a FIFO's waiting writer, and says the same as the fstat
  // of the game file's own open.
  struct stat info {};
  if (::stat(full->c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    names.identity = FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                                  static_cast<std::uint64_t>(info.st_ino),
                                  static_cast<std::uint64_t>(info.st_size)};
  }
  return names;
}

Expected<std::string, JournalSystemFailure> GameFileKeyForJournal(const GamePath& path) {
  return FullPathForJournal(path);
}

bool RecordPathNamesFile(const std::string& recordPath, const GameFileNames& file) {
  if (!file.identity || recordPath.empty() || recordPath[0] != '/') return false;
  struct stat info {};
  return ::stat(recordPath.c_str(), &info) == 0 &&
         static_cast<std::uint64_t>(info.st_dev) == file.identity->volume &&
         static_cast<std::uint64_t>(info.st_ino) == file.identity->index;
}

}  // namespace brindlemark
