// Menu, Undo Save: puts back the slots that the last Save of the open file found, through the
// same locked and journaled change as Save (so a second Undo redoes, and the item then reads
// Redo Save), and shows them. Menu, History: the journal's changes of the open file, and the
// slots put back as they were before one of them, through that same change (a restore, which
// Undo Save undoes).
#include "main_window/error_reports.h"
#include "main_window/frm_main.h"
#include "basics/joined_text.h"
#include "journal/journaled_change.h"
#include "main_window/lock_wait.h"
#include "main_window/window_caption.h"

#include <algorithm>
#include <optional>

namespace brindlemark {

const wchar_t* frmMain::UndoItemText(bool redo) {
  return redo ? L"Redo Save\tCtrl+Z" : L"Undo Save\tCtrl+Z";
}

// Offered while the journal's newest change of the open file is what the file held when it was
// last read or written here; never for a file opened read-only.
void frmMain::RefreshUndo(const LockWaiting* waiting) {
  bool available = false;
  if (!g_GamePath.empty() && !g_OpenedReadOnly) {
    // The command's own waits, or a wait of its own when it is a command by itself.
    std::optional<LockWaitView> own;
    if (waiting == nullptr) waiting = &own.emplace(window_, g_GamePath).Waiting();
    auto journal = SlotJournal::AtDefaultFolder();
    if (journal) {
      const auto role = UndoOffered(*journal, journalRead_, g_GamePath, g_OnDisk, *waiting);
      available = role.has_value();
      g_UndoRedoes = role == RecordRole::kRedo;
    }
  }
  if (!available) g_UndoRedoes = false;
  const UINT state = available ? MF_ENABLED : MF_GRAYED;
  // The item says what it does: after an Undo Save, choosing it again redoes that Save.
  ModifyMenuW(GetMenu(window_), kMnuUndo, MF_BYCOMMAND | MF_STRING | state, kMnuUndo,
              UndoItemText(g_UndoRedoes));
}

void frmMain::mnuUndo_Click() {
  if (g_GamePath.empty()) return;
  if (g_OpenedReadOnly) {
    prompts_.ShowMessage(window_, ReadOnlyReport(g_GamePath), kAppTitle, MB_OK | MB_ICONWARNING);
    return;
  }
  SettleListFields();
  if (HasUnsavedChanges() &&
      prompts_.ShowMessage(window_, UndoOverChangesQuestion(g_UndoRedoes), kAppTitle,
                           MB_OKCANCEL | MB_ICONWARNING) != IDOK) {
    return;
  }
  auto journal = SlotJournal::AtDefaultFolder();
  if (!journal) {
    ReportError(UndoFailureReport(g_GamePath, UndoFailure{journal.error().message, {}, {}}));
    RefreshUndo();
    return;
  }
  // Over the file and slots this window last read or wrote, as Save: nothing else is undone.
  std::optional<LockWaitView> wait(std::in_place, window_, g_GamePath);
  auto undone = UndoLastChange(g_GamePath, *journal, journalRead_, g_OnDisk, false,
                               wait->Waiting(), JournalRecord::Maker::kEditor);
  if (!undone) {
    wait.reset();
    ReportError(UndoFailureReport(g_GamePath, undone.error()));
    RefreshUndo();
    return;
  }
  g_Slots = undone->change.after;
  g_OnDisk.bytes = EncodeSlotBlock(g_Slots);
  ShowSlots();
  RefreshUndo(&wait->Waiting());
  wait.reset();
  const UINT icon = undone->change.notJournaled ? MB_ICONWARNING : MB_ICONINFORMATION;
  prompts_.ShowMessage(window_, UndoneReport(g_GamePath, *undone), kAppTitle, MB_OK | icon);
}

std::optional<std::string> DesktopPrompts::ChooseFromHistory(HWND owner,
                                                             const HistoryView& view) {
  HistoryDialog dialog(view);
  return dialog.Run(owner);
}

HistoryView frmMain::ReadHistory() {
  HistoryView view;
  view.fileName = WindowFileName(g_GamePath);
  view.restoreOffered = !g_OpenedReadOnly;
  // The window's own font and layout DPI, as they are whenever the history lays itself out.
  view.look = [this] {
    HistoryLook look;
    look.dpiX = layoutDpiX_;
    look.dpiY = layoutDpiY_;
    if (font_) GetObjectW(font_.get(), sizeof(look.font), &look.font);
    return look;
  };
  LockWaitView wait(window_, g_GamePath);
  auto journal = SlotJournal::AtDefaultFolder();
  auto contents = journal ? journal->Read(wait.Waiting())
                          : Expected<JournalContents, JournalFailure>(Fail(journal.error()));
  if (!contents) {
    view.note = Joined({L"The journal cannot be read: ", contents.error().message, L"."});
    return view;
  }
  auto names = JournalNamesOf(g_GamePath, contents->records);
  if (!names) {
    view.note = Joined({L"The journal cannot be searched for this file: ", names.error().message,
                        L"."});
    return view;
  }
  names->identity = g_OnDisk.identity;  // the file as this window read it
  view.entries = HistoryOfFile(*contents, *names);
  view.note = HistoryNote(*contents, view.entries.empty());
  return view;
}

void frmMain::mnuHistory_Click() {
  if (g_GamePath.empty()) return;
  const HistoryView view = ReadHistory();
  const auto chosen = prompts_.ChooseFromHistory(window_, view);
  if (!chosen) return;
  const auto entry =
      std::find_if(view.entries.begin(), view.entries.end(),
                   [&](const HistoryEntry& each) { return each.record.id == *chosen; });
  if (entry != view.entries.end()) RestoreChosen(*entry);
}

void frmMain::RestoreChosen(const HistoryEntry& entry) {
  if (g_OpenedReadOnly) {
    prompts_.ShowMessage(window_, ReadOnlyReport(g_GamePath), kAppTitle, MB_OK | MB_ICONWARNING);
    return;
  }
  // Typed changes are asked about as Open asks: saved, dropped, or nothing restored.
  if (!MayDropChanges()) return;
  auto journal = SlotJournal::AtDefaultFolder();
  if (!journal) {
    ReportError(RestoreFailureReport(g_GamePath, UndoFailure{journal.error().message, {}, {}}));
    return;
  }
  std::optional<LockWaitView> wait(std::in_place, window_, g_GamePath);
  auto restored = RestoreBefore(g_GamePath, *journal, entry.record.id, g_OnDisk, false,
                                wait->Waiting(), JournalRecord::Maker::kEditor);
  if (!restored) {
    wait.reset();
    ReportError(RestoreFailureReport(g_GamePath, restored.error()));
    RefreshUndo();
    return;
  }
  // As after a Save: the boxes and lists show what the file holds, Undo Save undoes it.
  g_Slots = restored->change.after;
  g_OnDisk.bytes = EncodeSlotBlock(g_Slots);
  ShowSlots();
  RefreshUndo(&wait->Waiting());
  wait.reset();
  const UINT icon = restored->change.notJournaled ? MB_ICONWARNING : MB_ICONINFORMATION;
  prompts_.ShowMessage(window_,
                       RestoredReport(g_GamePath, *restored, HistoryTimeText(entry.record),
                                      entry.original),
                       kAppTitle, MB_OK | icon);
}

}  // namespace brindlemark
