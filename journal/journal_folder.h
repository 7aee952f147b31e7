// The journal's folder: used only while it is private, made private, and a set-aside file
// written whole under another name before it replaces the one before, so that a reader finds
// the old file or the new one, never a part.
//
// POSIX: the folder must be a folder that this user owns and that neither group nor others may
// write, as ssh asks of ~/.ssh (a folder others can write lets them put a link or a forged journal
// where ours would be); one the program makes is 0700. Windows: a folder the program makes, and
// the journal's files, get a protected DACL that allows only this user: under
// BRINDLEMARK_JOURNAL_FOLDER (a stick, a shared folder) inheriting would hand the journal to
// whoever may write there; %LOCALAPPDATA% is the user's own already. A folder found there is
// used as it is: Windows' ACLs are not read back (under Wine they become the Unix modes that the
// Linux programs check).
#pragma once

#include <cstdint>
#include <span>

#include "basics/expected.h"
#include "journal/journal_file.h"
#include "slots/game_path.h"

namespace brindlemark {

// Makes the folder and any of its parents that are missing (POSIX 0700, Windows owner-only);
// an existing folder is fine.
Expected<void, JournalSystemFailure> MakeJournalFolder(const GamePath& folder);

// kMissing when there is no folder; kNotAFile when the path names something else; kNotOwned and
// kOpenToOthers (POSIX) when it is not private.
Expected<void, JournalSystemFailure> CheckJournalFolder(const GamePath& folder);

// Writes `bytes` to a new file beside `path` (never following a link there) and flushes it,
// then renames it over `path`: rename() on POSIX, MoveFileExW(MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH) on Windows. Whatever stood at `path` is replaced, never written into.
Expected<void, JournalSystemFailure> ReplaceFileByRename(const GamePath& path,
                                                         std::span<const std::uint8_t> bytes);

}  // namespace brindlemark
