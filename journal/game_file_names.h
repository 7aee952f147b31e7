// A game file's names as the journal keys its records, through the platform's own calls: the
// text a new record holds, the other texts that name the file, and whether the path of a record
// (perhaps written by the other world, in another spelling) names the file now.
//
// POSIX: the real path (links resolved), and the file's device and inode. Windows: the final
// path of an open handle (GetFinalPathNameByHandleW: every spelling, 8.3 name, subst drive or
// link of one file gives one text), the full path as given (the key of earlier versions, which
// records still hold), and the volume serial and file index. Under Wine a new record holds the
// file's Unix path (Wine's own wine_get_unix_file_name, looked up at run time), so that a Linux
// program's records and a Windows program's records of one file meet in one shared journal;
// each world resolves the other's paths to the file they name now (stat; wine_get_dos_file_name).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "basics/expected.h"
#include "journal/journal_file.h"
#include "slots/file_identity.h"
#include "slots/game_path.h"

namespace brindlemark {

struct GameFileNames {
  std::string key;                       // what a new record of the file holds
  std::vector<std::string> names;        // every text that names it, the key first
  std::optional<FileIdentity> identity;  // as the game file's reader gives it; none when missing
  std::string shown;                     // the full path in the system's own form, for messages
};

// Never opens a FIFO, socket or device (their names alone are kept).
Expected<GameFileNames, JournalSystemFailure> GameFileNamesForJournal(const GamePath& path);
// Only the key, for a new record: on POSIX the real path alone, without asking the identity.
Expected<std::string, JournalSystemFailure> GameFileKeyForJournal(const GamePath& path);

// Whether `recordPath` (as a record holds it) names `file` now, as the system resolves it.
bool RecordPathNamesFile(const std::string& recordPath, const GameFileNames& file);

}  // namespace brindlemark
