/*
 * Turns the failures, results and questions of opening, saving, undoing, restoring and dropping a
 * file into the text a message box shows; it shows nothing itself and changes no file. Paths,
 * typed text and the slot code's messages go through Quote, directly or by way of EscapeControls
 * and Sentence, so that odd characters in them appear as escapes. Save, Undo Save and Restore
 * share WriteFailureReport, and each hands it a WriteCommand with its own opening and retry words.
 * Formatted fills each {} from the argument list in order, so a changed sentence needs its
 * arguments in the same order. Nothing is kept between calls.
 */
#include "main_window/error_reports.h"

#include <windows.h>

#include "basics/decimal_text.h"
#include "basics/display_text.h"
#include "basics/joined_text.h"
#include "dialogs/file_dialog_text.h"
#include "slots/system_error.h"
#include "teams/team_catalogue.h"

namespace brindlemark {

namespace {

using Cause = FileError::Cause;

// Narrowed to 16 bits before it is widened, so that a unit such as 0xD83D stays 0xD83D even where
// wchar_t is signed, and the surrogate tests see the right value.
std::uint32_t Code(wchar_t c) { return static_cast<std::uint32_t>(static_cast<std::uint16_t>(c)); }

// A character shown escaped: \t, \n, \r, \xHH up to 0xFF, \uHHHH above.
std::wstring_view Escaped(std::uint32_t c, wchar_t (&buffer)[6]) {
  // These three return literals and leave the buffer untouched; the other characters are written
  // into it.
  switch (c) {
    case L'\t': return L"\\t";
    case L'\n': return L"\\n";
    case L'\r': return L"\\r";
    default: break;
  }
  const int digits = c <= 0xFF ? 2 : 4;
  buffer[0] = L'\\';
  buffer[1] = digits == 2 ? L'x' : L'u';
  // Filled from the right, the lowest four bits first: for 0x1B, k = 1 writes B, c becomes 1, and
  // k = 0 writes 1, giving \x1B.
  for (int k = digits - 1; k >= 0; --k, c >>= 4) buffer[2 + k] = L"0123456789ABCDEF"[c & 0xF];
  return {buffer, static_cast<std::size_t>(2 + digits)};
}

// Puts the text between quotation marks, escaped, and cuts it at `limit` characters as shown. An
// escape counts at its full length, while the marks and the dots do not count. With a limit of 5,
// the text a, b, tab, c, d becomes "ab\tc...": the tab takes two places, c fills the fifth, and d
// no longer fits.
std::wstring Quote(std::wstring_view text, size_t limit) {
  std::wstring quoted(1, L'"');
  size_t i = 0;
  for (; i < text.size(); ++i) {
    // A surrogate pair is one character: kept or cut whole. Half of one on its own is not text.
    const bool pair = IsHighSurrogate(Code(text[i])) && i + 1 < text.size() &&
                      IsLowSurrogate(Code(text[i + 1]));
    // `piece` may point into this buffer, so it has to be appended before this pass of the loop
    // ends.
    wchar_t escape[6];
    const std::wstring_view piece = pair ? text.substr(i, 2)
                                    : ShowsEscaped(Code(text[i])) ? Escaped(Code(text[i]), escape)
                                                                  : text.substr(i, 1);
    // The 1 taken off is the opening mark. The test comes before the append, so an escape or a
    // pair is never split. With npos as the limit it never holds, and the whole text is kept.
    if (quoted.size() - 1 + piece.size() > limit) break;
    quoted += piece;
    // Steps over the low half, which was appended together with the high one.
    if (pair) ++i;
  }
  // Only the break above leaves `i` short of the end, so a text that fits the limit exactly gets
  // no dots.
  if (i < text.size()) quoted += L"...";
  quoted += L'"';
  return quoted;
}

constexpr wchar_t kRange[] = L"-32768 to 32767";

// The open refused by another program's share mode, as a running game refuses a writer.
constexpr unsigned long kSharingRefusal = ERROR_SHARING_VIOLATION;

// Control characters escaped, nothing cut: for texts of the system and of the slot file code,
// which may quote a path.
std::wstring EscapeControls(std::wstring_view text) {
  // Quote sets both marks even around an empty text, so there is always one to take off at each
  // end.
  std::wstring quoted = Quote(text, std::wstring_view::npos);
  quoted.pop_back();
  quoted.erase(0, 1);
  return quoted;
}

// Another program's report as a sentence of ours: escaped, and ending in a full stop.
std::wstring Sentence(std::wstring_view text) {
  // An empty report stays empty rather than becoming a lone full stop, and one that ends in a full
  // stop already does not get a second.
  std::wstring sentence = EscapeControls(text);
  if (!sentence.empty() && sentence.back() != L'.') sentence.push_back(L'.');
  return sentence;
}

// Used for a failed Open and for a failed write alike, so its words must hold for both.
// kSlotBlockEnd is the offset just past the last slot byte, which makes it the shortest length
// that still holds all four slots.
std::wstring TooShortReport(std::wstring_view path, std::uint64_t length) {
  return Formatted("{} is {} bytes long: it is not the game's executable that this editor knows, "
                   "which is at least {} bytes long. Nothing was written. In Menu, Open, choose "
                   "the game's own pes2012.exe.",
                   {QuotePathForReport(path), DecimalDigits(length), DecimalDigits(kSlotBlockEnd)});
}

// Begins with a space because it is joined straight after the full stop of another sentence.
constexpr wchar_t kOpenShowsItNow[] = L" Menu, Reload shows the file as it is now.";

// Under Wine every refusal of a file comes from Linux, where more rights for Brindlemark are
// no way out.
constexpr wchar_t kLinuxRefuses[] =
    L" Under Wine this refusal comes from Linux: the file, or the drive or mount it lies on, "
    L"is not writable for your user. Copy the file somewhere writable, change the copy and "
    L"copy it back.";

}  // namespace

// For text typed into a box, which may be of any length: cut at kQuotedTextLimit so that the
// message stays readable.
std::wstring QuoteForReport(std::wstring_view text) { return Quote(text, kQuotedTextLimit); }

// Never cut, since the end of a long path is the part that tells one file from another.
std::wstring QuotePathForReport(std::wstring_view path) {
  return Quote(path, std::wstring_view::npos);
}

// `team` is the number the player sees, counted from 1: Save passes its loop index plus one.
// Overflow is told apart first, because that text is a number and only its size is wrong. For
// 40000 in the second box the report begins: Team 2: "40000" is outside the team identifiers,
// -32768 to 32767.
std::wstring TextFailureReport(int team, std::wstring_view text, TeamIdTextFailure failure) {
  const DecimalDigits box(team);
  if (failure == TeamIdTextFailure::Overflow) {
    return Formatted("Team {}: {} is outside the team identifiers, {} ({}). Type a number in that "
                     "range, or choose a team from the list.",
                     {box, QuoteForReport(text), kRange, DescribeFailure(failure)});
  }
  // Said in words, as quoting an empty text would show only a pair of marks.
  if (text.empty()) {
    return Formatted("Team {}: the box is empty ({}). Type a team identifier from {}, or choose a "
                     "team from the list.",
                     {box, DescribeFailure(failure), kRange});
  }
  return Formatted("Team {}: {} is not a number ({}). Type a team identifier from {}, or choose a "
                   "team from the list.",
                   {box, QuoteForReport(text), DescribeFailure(failure), kRange});
}

std::wstring OpenFailureReport(std::wstring_view path, const FileError& error) {
  // Tested before the cause: a file too short for the slots is explained by its length, and no
  // system error needs quoting.
  if (error.shortLength) return TooShortReport(path, *error.shortLength);
  const std::wstring file = QuotePathForReport(path);
  // A function rather than a string, so that the system's text is fetched only in the branches
  // that quote it.
  const auto because = [&] { return SystemErrorText(error.systemCode); };
  switch (error.cause) {
    case Cause::kMissing:
      return Formatted("{} does not exist {}. In Menu, Open, choose the game's pes2012.exe.",
                       {file, because()});
    case Cause::kRefused:
      // "Run as administrator" is advice for Windows only; under Wine the refusal comes from
      // Linux, and a readable copy is the way out.
      if (RunsUnderWine()) {
        return Formatted("Linux does not let Brindlemark read {} {}. Choose a copy of the game "
                         "that your user may read.",
                         {file, because()});
      }
      return Formatted("Windows does not let Brindlemark read {} {}. Choose a copy of the game "
                       "that your account may read, or start Brindlemark with \"Run as "
                       "administrator\".",
                       {file, because()});
    case Cause::kHeld:
      return Formatted("{} is in use by another program {}. Close that program and open the file "
                       "again.",
                       {file, because()});
    case Cause::kLocked:
      return Formatted("{} is being changed by another program, which has held its lock for 5 "
                       "seconds {}. Open the file again once that program has finished.",
                       {file, because()});
    default: break;
  }
  // Causes without a sentence of their own fall back on the slot code's message, which is made to
  // end in a full stop before the advice follows.
  return Joined({Sentence(error.message), L" In Menu, Open, choose the game's pes2012.exe."});
}

namespace {

// What a report of Save or of Undo Save says: how it begins, and how the player tries again.
struct WriteCommand {
  std::wstring_view cannot;  // "Cannot save: "
  std::wstring_view again;   // "save again"
};
// `cannot` ends in a space and `again` has neither a capital nor a full stop, because the
// sentences set them directly before the path and after "and": "Close the game and save again."
constexpr WriteCommand kSaveCommand{L"Cannot save: ", L"save again"};
constexpr WriteCommand kUndoCommand{L"Cannot undo the last Save: ",
                                    L"choose Menu, Undo Save again"};
constexpr WriteCommand kRestoreCommand{L"Cannot restore: ", L"choose Menu, History again"};

// Save's and Undo's failures to write.
std::wstring WriteFailureReport(std::wstring_view path, const FileError& error,
                                const WriteCommand& command) {
  // The order of the tests below matters: mayBeWritten comes before the length and the cause,
  // because most of the later texts state that nothing was written, which would then contradict
  // the slot code's message.
  const std::wstring_view cannot = command.cannot;
  const std::wstring_view again = command.again;
  // The slot code's own words name what failed, and say that the values may be on the disk.
  if (error.mayBeWritten) return Sentence(error.message);
  if (error.shortLength) return TooShortReport(path, *error.shortLength);
  const std::wstring file = QuotePathForReport(path);
  const auto because = [&] { return SystemErrorText(error.systemCode); };
  switch (error.cause) {
    case Cause::kHeld:
      // Only the share mode refuses the open as the running game does (it holds its exe open
      // and lets others only read); any other holder is named as what it is.
      if (error.systemCode == kSharingRefusal) {
        return Formatted("{}{} is in use by another program, most likely the running game {}. "
                         "Nothing was written. Close the game and {}.",
                         {cannot, file, because(), again});
      }
      return Formatted("{}{} is in use by another program {}. Nothing was written. Close that "
                       "program and {}.",
                       {cannot, file, because(), again});
    case Cause::kLocked:
      // The game takes no byte-range lock: another Brindlemark program, a tool or a Linux
      // program holds this one.
      return Formatted("{}{} is in use by another program, which has held its lock for 5 "
                       "seconds {}. Nothing was written. Once that program has finished, {}.",
                       {cannot, file, because(), again});
    case Cause::kRefused:
      if (RunsUnderWine()) {
        // The last {} follows the full stop directly, and kLinuxRefuses brings its own leading
        // space. `again` is left out, for the same command would meet the same refusal.
        return Formatted("{}Linux does not let Brindlemark write to {} {}. Nothing was written.{}",
                         {cannot, file, because(), kLinuxRefuses});
      }
      return Formatted("{}Windows does not let Brindlemark write to {} {}. Nothing was written. A "
                       "game under Program Files, or a file marked read-only, can only be changed "
                       "with more rights: start Brindlemark with \"Run as administrator\" (or "
                       "clear the file's read-only mark) and {}.",
                       {cannot, file, because(), again});
    // No `again` here either: repeating the command on the same medium would fail the same way, so
    // the way out is a copy elsewhere.
    case Cause::kReadOnlyMedium:
      return Formatted("{}{} lies on a disc, drive or mount that cannot be written {}. Nothing was "
                       "written. Copy the file somewhere writable, change the copy and copy it "
                       "back.",
                       {cannot, file, because()});
    case Cause::kDiskFull:
      return Formatted("{}the disk of {} is full {}. Nothing was written. Make room on that disk "
                       "and {}.",
                       {cannot, file, because(), again});
    // Save comes here with kSlotsChanged only when the error carries no slot values; with them it
    // asks SlotsChangedQuestion in a loop instead of reporting a failure.
    case Cause::kReplaced:
    case Cause::kSlotsChanged:
      return Joined({cannot, Sentence(error.message), L" Nothing was written.", kOpenShowsItNow});
    // Unlike the case above, this one and kShortened do not add "Nothing was written". kShortened
    // drops `cannot` as well, so that the slot code's message stands as the whole account of what
    // happened.
    case Cause::kWrittenToReplaced:
      return Joined({cannot, Sentence(error.message), kOpenShowsItNow});
    case Cause::kShortened: return Joined({Sentence(error.message), kOpenShowsItNow});
    default: break;
  }
  // The message leads here, without `cannot`. For Save the ending reads: "Nothing was written;
  // save again once that is mended."
  return Joined({Sentence(error.message), L" Nothing was written; ", again,
                 L" once that is mended."});
}

}  // namespace

std::wstring SaveFailureReport(std::wstring_view path, const FileError& error) {
  return WriteFailureReport(path, error, kSaveCommand);
}

std::wstring ReadOnlyReport(std::wstring_view path) {
  return Joined({QuotePathForReport(path),
                 L" was opened read-only; open it again without 'Open as read-only' to save."});
}

// The Save itself succeeded in both cases. A value in `notJournaled` means only that its record is
// missing, so Undo Save has nothing to put back; Save picks the warning icon by the same value.
std::wstring ReadyReport(const std::optional<JournalFailure>& notJournaled) {
  if (!notJournaled) return L"Ready!!!";
  return Joined({L"Ready!!!\n\nThis Save cannot be undone: it could not be recorded in the "
                 L"journal. ",
                 Sentence(notJournaled->message)});
}

std::wstring FileKindQuestion(std::wstring_view path, const ProgramCheck& check) {
  // Meant for a check that did not find kWindowsProgram, the only case in which OpenChosen asks:
  // any kind other than kSlotsNotInData reads as no Windows program at all.
  const wchar_t* why = check.kind == ProgramKind::kSlotsNotInData
                           ? L"It is a Windows program, but the team slots would fall outside its "
                             L"data."
                           : L"It is not a Windows program.";
  // kSlotBlockEnd lies one past the block, hence the 1 taken off: a block of 8 bytes that began at
  // 100 would end at 108 and be shown as offsets 100 to 107.
  return Formatted("This file does not look like the game's pes2012.exe.\n{}\nSaving could "
                   "damage it. Show its slots anyway?\n\n{}: {}; the slots would be its 8 bytes "
                   "at offsets {} to {}.",
                   {why, QuotePathForReport(path), EscapeControls(check.found),
                    DecimalDigits(SlotBlockOffset), DecimalDigits(kSlotBlockEnd - 1)});
}

namespace {

// "1263 PENAROL", or the bare identifier of no team.
std::wstring IdAndTeam(TeamId id) {
  // The catalogue is searched by the identifier's text, the same text that the boxes show, so the
  // name given here is the one the list would show.
  const std::wstring text = TeamIdToText(id);
  const auto name = TeamNameForText(text);
  return name ? Joined({text, L" ", *name}) : text;
}

}  // namespace

std::wstring SlotsChangedQuestion(std::wstring_view path, const SlotBlock& expected,
                                  const SlotBlock& found) {
  // Collects only the slots that differ, numbered from 1 as the boxes are. When the first and
  // third differ it reads "slot 1 from ... to ..., slot 3 from ... to ...": the empty string at
  // the first one decides whether a comma is needed.
  std::wstring changed;
  for (size_t i = 0; i < expected.slots.size(); ++i) {
    if (expected.slots[i] == found.slots[i]) continue;
    AppendJoined(changed, {changed.empty() ? L"slot " : L", slot ", DecimalDigits(i + 1), L" from ",
                           IdAndTeam(expected.slots[i]), L" to ", IdAndTeam(found.slots[i])});
  }
  return Formatted("{} was changed by another program since its slots were read: {}.\n\nSave the "
                   "values in the boxes over that change? No writes nothing and keeps the boxes as "
                   "they are; Menu, Reload shows the file as it is now.",
                   {QuotePathForReport(path), changed});
}

std::wstring UndoneReport(std::wstring_view path, const UndoDone& done) {
  // `role` says what this undo was, while `basis` is the record it undid; the redo wording is
  // chosen before basis.restore is looked at.
  const bool redo = done.role == RecordRole::kRedo;
  const std::wstring file = QuotePathForReport(LastPathComponent(path));
  const char* const words =
      redo                 ? "The Save of {} that was undone is redone: its four slots hold again "
                             "what that Save wrote."
      : done.basis.restore ? "The restore of {} is undone: its four slots hold again what they "
                             "held before it."
                           : "The last Save of {} is undone: its four slots hold again what they "
                             "held before it.";
  std::wstring text = Formatted(words, {file});
  // The slots have been written by now. Without a journal record, though, a second undo could not
  // find this one, so the player is told that it is final.
  if (done.change.notJournaled) {
    AppendJoined(text, {redo ? L"\n\nThis Redo" : L"\n\nThis Undo",
                        L" cannot be undone in turn: it could not be recorded in the journal. ",
                        Sentence(done.change.notJournaled->message)});
  }
  return text;
}

std::wstring UndoFailureReport(std::wstring_view path, const UndoFailure& failure) {
  // `file` is set when reading or writing the game file failed; otherwise the undo was turned down
  // before that, and failure.message says why.
  if (failure.file) {
    // The same refusals and their ways out as Save's, named for Undo.
    return WriteFailureReport(path, *failure.file, kUndoCommand);
  }
  // With kNoRecord the journal simply has nothing to undo, and looking at the file again would not
  // help, so the hint about Reload is left out.
  const bool refused = failure.refusal && failure.refusal->kind != UndoRefusal::Kind::kNoRecord;
  return Joined({L"Cannot undo the last Save: ", Sentence(failure.message),
                 refused ? kOpenShowsItNow : L""});
}

std::wstring RestoredReport(std::wstring_view path, const RestoreDone& done, std::wstring_view when,
                            bool original) {
  const std::wstring file = QuotePathForReport(LastPathComponent(path));
  // The file held the wanted values already, the case in which PlanRestore's `write` equals its
  // `expect`. It comes first because the sentences below speak of a change that was made.
  if (!done.written) {
    return Formatted("The four slots of {} hold what they held before the change of {} already. "
                     "Nothing was written.",
                     {file, when});
  }
  std::wstring text =
      original ? Formatted("The four slots of {} hold their original values again, as before the "
                           "change of {}.",
                           {file, when})
               : Formatted("The four slots of {} hold again what they held before the change of "
                           "{}.",
                           {file, when});
  // Undo Save may be promised only when the restore has its own record in the journal; without one
  // the text has to say the opposite.
  if (done.change.notJournaled) {
    AppendJoined(text, {L"\n\nThis Restore cannot be undone: it could not be recorded in the "
                        L"journal. ",
                        Sentence(done.change.notJournaled->message)});
  } else {
    AppendJoined(text, {L" Menu, Undo Save puts back what they held until now."});
  }
  return text;
}

std::wstring RestoreFailureReport(std::wstring_view path, const UndoFailure& failure) {
  if (failure.file) return WriteFailureReport(path, *failure.file, kRestoreCommand);
  // Only these two kinds concern the file as it stands now, which Reload can show. The others are
  // about what the journal holds, so they get no such hint.
  const bool refused = failure.refusal && (failure.refusal->kind == UndoRefusal::Kind::kBytesChanged ||
                                           failure.refusal->kind == UndoRefusal::Kind::kNotSameFile);
  return Joined({L"Cannot restore: ", Sentence(failure.message), refused ? kOpenShowsItNow : L""});
}

// Asked because typed values that were never saved are in no journal record: once replaced, they
// could not be brought back by another undo.
std::wstring UndoOverChangesQuestion(bool redo) {
  if (redo) {
    return L"The boxes hold changes that are not saved. Redo Save puts the values of the Save "
           L"that was undone in their place, and the changes are lost.\n\nRedo the Save?";
  }
  return L"The boxes hold changes that are not saved. Undo Save puts the values from before the "
         L"last Save in their place, and the changes are lost.\n\nUndo the last Save?";
}

std::wstring ReloadOverChangesQuestion(std::wstring_view path) {
  return Formatted("The boxes hold changes that are not saved. Reload shows the values that {} "
                   "holds now, and the changes are lost.\n\nReload the file?",
                   {QuotePathForReport(LastPathComponent(path))});
}

// OpenArgument calls this for an empty path or one past 32767 characters, so a path that is not
// empty is taken to be too long. Its length is given instead of its text, which would overfill the
// box.
std::wstring PathArgumentReport(std::wstring_view path) {
  if (path.empty()) {
    return L"The path given to Brindlemark is empty. Nothing was opened; in Menu, Open, choose "
           L"the game's pes2012.exe.";
  }
  return Formatted("The path given to Brindlemark is {} characters long, longer than the longest "
                   "path Windows takes (32,767 characters). Nothing was opened; in Menu, Open, "
                   "choose the game's pes2012.exe.",
                   {DecimalDigits(path.size())});
}

// OnDropFiles opens a single dropped file and reports the other counts here, so the sentence needs
// no form for one file.
std::wstring SeveralFilesDroppedReport(unsigned count) {
  return Formatted("{} files were dropped on the window: Brindlemark opens one file at a time. "
                   "Nothing was opened; drop only the game's pes2012.exe.",
                   {DecimalDigits(count)});
}

// `why` is set in as it comes, before the sentence's own full stop.
std::wstring DropFailureReport(std::wstring_view why) {
  return Formatted("The dropped file cannot be read: {}. Nothing was opened; choose it in Menu, "
                   "Open.",
                   {why});
}

// The name stands without quotation marks, yet its control characters are still escaped, so a
// strange file name cannot break up the question.
std::wstring SaveChangesQuestion(std::wstring_view path) {
  return Formatted("Save the changes to {}?", {EscapeControls(LastPathComponent(path))});
}

// For a dialog that opened with an error code other than 0. OpenFileName reports a dialog that
// could not be loaded in words of its own, and says nothing after a plain cancel.
std::wstring DialogFailureReport(unsigned long dialogError) {
  return Formatted("The open-file dialog failed: {}. Nothing was opened; choose Menu, Open again.",
                   {DialogErrorText(dialogError)});
}

}  // namespace brindlemark
