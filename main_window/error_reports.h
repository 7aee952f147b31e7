// The editor's reports in the player's words: what failed, and what to do next. Every text the
// player typed or a file name is quoted safely: control characters are shown escaped, never
// acted on, and a long text is cut to a short prefix so the box stays readable.
#pragma once

#include <string>
#include <string_view>

#include "journal/journaled_change.h"
#include "slots/slot_block.h"
#include "teams/team_id.h"

namespace brindlemark {

// At most this many characters of a quoted text are shown, escapes included, before "...".
inline constexpr size_t kQuotedTextLimit = 24;

// `text` between double quotes: control characters as \t, \n, \r or \xHH (\uHHHH above 0xFF),
// cut after kQuotedTextLimit characters with "..." when longer.
std::wstring QuoteForReport(std::wstring_view text);
// A file name between double quotes, escaped as above but never cut.
std::wstring QuotePathForReport(std::wstring_view path);

// Save refused a text box: `team` is 1..4, `text` what the box holds.
std::wstring TextFailureReport(int team, std::wstring_view text, TeamIdTextFailure failure);

// Open could not read the slot block of the file at `path`.
std::wstring OpenFailureReport(std::wstring_view path, const FileError& error);
// Save could not write the slot block into the file at `path`.
std::wstring SaveFailureReport(std::wstring_view path, const FileError& error);

// Save refused because the file was opened with the dialog's "Open as read-only" ticked.
std::wstring ReadOnlyReport(std::wstring_view path);

// Save's "Ready!!!", and when the Save could not be recorded in the journal, why it cannot be
// undone (the values are on the disk either way).
std::wstring ReadyReport(const std::optional<JournalFailure>& notJournaled);

// Open found a file that is not the game's kind: the question, before its slots are shown,
// whether to show them anyway; what was found follows after a blank line, for a report.
std::wstring FileKindQuestion(std::wstring_view path, const ProgramCheck& check);

// Save found slots changed by another program since they were read: which, with their teams,
// and whether to save the values in the boxes over that change.
std::wstring SlotsChangedQuestion(std::wstring_view path, const SlotBlock& expected,
                                  const SlotBlock& found);

// Menu, Undo Save (or Redo Save, when the change undone was an undo): done (and whether it can
// be undone in turn), or why nothing was undone.
std::wstring UndoneReport(std::wstring_view path, const UndoDone& done);
std::wstring UndoFailureReport(std::wstring_view path, const UndoFailure& failure);
// History's Restore: done (the slots as they were before the change made at `when`, the
// original values when it was the first the journal recorded), or why nothing was restored.
std::wstring RestoredReport(std::wstring_view path, const RestoreDone& done, std::wstring_view when,
                            bool original);
std::wstring RestoreFailureReport(std::wstring_view path, const UndoFailure& failure);
// Undo Save (Redo Save) with changes typed into the boxes: they would be replaced.
std::wstring UndoOverChangesQuestion(bool redo = false);
// Menu, Reload with changes typed into the boxes: they would be replaced by the file's values.
std::wstring ReloadOverChangesQuestion(std::wstring_view path);

// A path given on the command line that is no path at all: empty, or longer than any path
// Windows takes. (Every other path gets Open's own reports.)
std::wstring PathArgumentReport(std::wstring_view path);
// Several files dropped on the window at once (`count`), or a drop that could not be read.
std::wstring SeveralFilesDroppedReport(unsigned count);
std::wstring DropFailureReport(std::wstring_view why);

// Closing the window or a new Open with a box changed: "Save the changes to pes2012.exe?"
std::wstring SaveChangesQuestion(std::wstring_view path);

// The open-file dialog failed, not by the user's cancel: its reason (CommDlgExtendedError).
std::wstring DialogFailureReport(unsigned long dialogError);

}  // namespace brindlemark
