#include "main_window/error_reports.h"

#include <windows.h>

#include "basics/decimal_text.h"
#include "basics/display_text.h"
#include "dialogs/file_dialog_text.h"
#include "slots/system_error.h"

namespace brindlemark {

namespace {

using Cause = FileError::Cause;

std::wstring Escaped(std::uint32_t c) {
  switch (c) {
    case L'\t': return L"\\t";
    case L'\n': return L"\\n";
    case L'\r': return L"\\r";
    default: break;
  }
  return c <= 0xFF ? L"\\x" + HexText(c, 2) : L"\\u" + HexText(c, 4);
}

std::uint32_t Code(wchar_t c) { return static_cast<std::uint32_t>(static_cast<std::uint16_t>(c)); }

std::wstring Quote(std::wstring_view text, size_t limit) {
  std::wstring shown;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    // A surrogate pair is one character: kept or cut whole. Half of one on its own is not text.
    const bool pair = IsHighSurrogate(Code(text[i])) && i + 1 < text.size() &&
                      IsLowSurrogate(Code(text[i + 1]));
    std::wstring piece;
    if (pair) {
      piece = text.substr(i, 2);
    } else if (ShowsEscaped(Code(text[i]))) {
      piece = Escaped(Code(text[i]));
    } else {
      piece.assign(1, text[i]);
    }
    if (shown.size() + piece.size() > limit) break;
    shown += piece;
    if (pair) ++i;
  }
  std::wstring quoted = L"\"" + shown + L"\"";
  if (i < text.size()) quoted.insert(quoted.size() - 1, L"...");
  return quoted;
}

std::wstring Range() { return L"-32768 to 32767"; }

// Control characters escaped, nothing cut: for texts of the system and of the slot file code,
// which may quote a path.
std::wstring EscapeControls(std::wstring_view text) {
  const std::wstring quoted = Quote(text, std::wstring_view::npos);
  return quoted.substr(1, quoted.size() - 2);
}

// Another program's report as a sentence of ours: escaped, and ending in a full stop.
std::wstring Sentence(std::wstring_view text) {
  std::wstring sentence = EscapeControls(text);
  if (!sentence.empty() && sentence.back() != L'.') sentence.push_back(L'.');
  return sentence;
}

std::wstring Because(unsigned long code) { return L" " + SystemErrorText(code); }

std::wstring TooShortReport(std::wstring_view path, std::uint64_t length) {
  return QuotePathForReport(path) + L" is " + DecimalText(length) +
         L" bytes long: it is not the game's executable that this editor knows, which is at "
         L"least " + DecimalText(kSlotBlockEnd) +
         L" bytes long. Nothing was written. In Menu, Open, choose the game's own pes2012.exe.";
}

constexpr wchar_t kOpenShowsItNow[] = L" Menu, Open shows the file as it is now.";

// Under Wine every refusal of a file comes from Linux, where more rights for Brindlemark are
// no way out.
constexpr wchar_t kLinuxRefuses[] =
    L" Under Wine this refusal comes from Linux: the file, or the drive or mount it lies on, "
    L"is not writable for your user. Copy the file somewhere writable, change the copy and "
    L"copy it back.";

}  // namespace

std::wstring QuoteForReport(std::wstring_view text) { return Quote(text, kQuotedTextLimit); }

std::wstring QuotePathForReport(std::wstring_view path) {
  return Quote(path, std::wstring_view::npos);
}

std::wstring TextFailureReport(int team, std::wstring_view text, TeamIdTextFailure failure) {
  const std::wstring box = L"Team " + DecimalText(team);
  const std::wstring kind = L" (" + std::wstring(DescribeFailure(failure)) + L")";
  const std::wstring orList = L", or choose a team from the list.";
  if (failure == TeamIdTextFailure::Overflow) {
    return box + L": " + QuoteForReport(text) + L" is outside the team identifiers, " + Range() +
           kind + L". Type a number in that range" + orList;
  }
  const std::wstring what = text.empty() ? L": the box is empty" : L": " + QuoteForReport(text) +
                                                                        L" is not a number";
  return box + what + kind + L". Type a team identifier from " + Range() + orList;
}

std::wstring OpenFailureReport(std::wstring_view path, const FileError& error) {
  if (error.shortLength) return TooShortReport(path, *error.shortLength);
  const unsigned long code = error.systemCode;
  const std::wstring file = QuotePathForReport(path);
  switch (error.cause) {
    case Cause::kMissing:
      return file + L" does not exist" + Because(code) +
             L". In Menu, Open, choose the game's pes2012.exe.";
    case Cause::kRefused:
      if (RunsUnderWine()) {
        return L"Linux does not let Brindlemark read " + file + Because(code) +
               L". Choose a copy of the game that your user may read.";
      }
      return L"Windows does not let Brindlemark read " + file + Because(code) +
             L". Choose a copy of the game that your account may read, or start Brindlemark "
             L"with \"Run as administrator\".";
    case Cause::kHeld:
      return file + L" is in use by another program" + Because(code) +
             L". Close that program and open the file again.";
    default: break;
  }
  return Sentence(error.message) + L" In Menu, Open, choose the game's pes2012.exe.";
}

namespace {

// Save's and Undo's failures to write: `cannot` begins the report ("Cannot save: ").
std::wstring WriteFailureReport(std::wstring_view path, const FileError& error,
                                const std::wstring& cannot) {
  // The slot code's own words name what failed, and say that the values may be on the disk.
  if (error.mayBeWritten) return Sentence(error.message);
  if (error.shortLength) return TooShortReport(path, *error.shortLength);
  const unsigned long code = error.systemCode;
  const std::wstring file = QuotePathForReport(path);
  switch (error.cause) {
    case Cause::kHeld:
      return cannot + file + L" is in use by another program, most likely the "
             L"running game" + Because(code) + L". Nothing was written. Close the game and save "
             L"again.";
    case Cause::kRefused:
      if (RunsUnderWine()) {
        return cannot + L"Linux does not let Brindlemark write to " + file + Because(code) +
               L". Nothing was written." + kLinuxRefuses;
      }
      return cannot + L"Windows does not let Brindlemark write to " + file + Because(code) +
             L". Nothing was written. A game under Program Files, or a file marked read-only, "
             L"can only be changed with more rights: start Brindlemark with \"Run as "
             L"administrator\" (or clear the file's read-only mark) and save again.";
    case Cause::kReadOnlyMedium:
      return cannot + file + L" lies on a disc, drive or mount that cannot be "
             L"written" + Because(code) + L". Nothing was written. Copy the file somewhere "
             L"writable, change the copy and copy it back.";
    case Cause::kDiskFull:
      return cannot + L"the disk of " + file + L" is full" + Because(code) +
             L". Nothing was written. Make room on that disk and save again.";
    case Cause::kReplaced:
    case Cause::kSlotsChanged:
      return cannot + Sentence(error.message) + L" Nothing was written." +
             kOpenShowsItNow;
    case Cause::kWrittenToReplaced:
      return cannot + Sentence(error.message) + kOpenShowsItNow;
    case Cause::kShortened: return Sentence(error.message) + kOpenShowsItNow;
    default: break;
  }
  return Sentence(error.message) + L" Nothing was written; save again once that is mended.";
}

}  // namespace

std::wstring SaveFailureReport(std::wstring_view path, const FileError& error) {
  return WriteFailureReport(path, error, L"Cannot save: ");
}

std::wstring ReadOnlyReport(std::wstring_view path) {
  return QuotePathForReport(path) +
         L" was opened read-only; open it again without 'Open as read-only' to save.";
}

std::wstring ReadyReport(const std::optional<JournalFailure>& notJournaled) {
  std::wstring text(L"Ready!!!");
  if (notJournaled) {
    text += L"\n\nThis Save cannot be undone: it could not be recorded in the journal. " +
            Sentence(notJournaled->message);
  }
  return text;
}

std::wstring FileKindReport(std::wstring_view path, const ProgramCheck& check) {
  return Sentence(FileKindWarning(GamePath(path), check)) +
         L" Save still writes them: save only if you know this file holds the slots.";
}

std::wstring UndoneReport(std::wstring_view path, const UndoDone& done) {
  std::wstring text = L"The last Save of " + QuotePathForReport(LastPathComponent(path)) +
                      L" is undone: its four slots hold again what they held before it.";
  if (done.change.notJournaled) {
    text += L"\n\nThis Undo cannot be undone in turn: it could not be recorded in the journal. " +
            Sentence(done.change.notJournaled->message);
  }
  return text;
}

std::wstring UndoFailureReport(std::wstring_view path, const UndoFailure& failure) {
  if (failure.file) {
    // The same refusals and their ways out as Save's, named for Undo.
    return WriteFailureReport(path, *failure.file, L"Cannot undo the last Save: ");
  }
  std::wstring report = L"Cannot undo the last Save: " + Sentence(failure.message);
  if (failure.refusal && failure.refusal->kind != UndoRefusal::Kind::kNoRecord) {
    report += kOpenShowsItNow;
  }
  return report;
}

std::wstring UndoOverChangesQuestion() {
  return L"The boxes hold changes that are not saved. Undo Save puts the values from before the "
         L"last Save in their place, and the changes are lost.\n\nUndo the last Save?";
}

std::wstring SaveChangesQuestion(std::wstring_view path) {
  return L"Save the changes to " + EscapeControls(LastPathComponent(path)) + L"?";
}

std::wstring DialogFailureReport(unsigned long dialogError) {
  return L"The open-file dialog failed: " + DialogErrorText(dialogError) +
         L". Nothing was opened; choose Menu, Open again.";
}

}  // namespace brindlemark
