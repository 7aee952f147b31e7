// Menu, Undo Save: puts back the slots that the last Save of the open file found, through the
// same locked and journaled change as Save (so a second Undo redoes), and shows them.
#include "main_window/error_reports.h"
#include "main_window/frm_main.h"
#include "journal/journaled_change.h"
#include "main_window/lock_wait.h"

#include <optional>

namespace brindlemark {

// Offered while the journal's newest change of the open file is what the file held when it was
// last read or written here; never for a file opened read-only.
void frmMain::RefreshUndo(const LockWaiting* waiting) {
  bool available = false;
  if (!g_GamePath.empty() && !g_OpenedReadOnly) {
    // The command's own waits, or a wait of its own when it is a command by itself.
    std::optional<LockWaitView> own;
    if (waiting == nullptr) waiting = &own.emplace(window_, g_GamePath).Waiting();
    auto journal = SlotJournal::AtDefaultFolder();
    auto contents = journal ? journal->Read(*waiting) : Expected<JournalContents, JournalFailure>(
                                                            Fail(journal.error()));
    auto path = JournalPathOf(g_GamePath);
    available = contents && path && UndoAvailable(contents->records, *path, g_OnDisk.bytes);
  }
  const UINT state = available ? MF_ENABLED : MF_GRAYED;
  EnableMenuItem(GetMenu(window_), kMnuUndo, MF_BYCOMMAND | state);
}

void frmMain::mnuUndo_Click() {
  if (g_GamePath.empty()) return;
  if (g_OpenedReadOnly) {
    prompts_.ShowMessage(window_, ReadOnlyReport(g_GamePath), kAppTitle, MB_OK | MB_ICONWARNING);
    return;
  }
  if (HasUnsavedChanges() &&
      prompts_.ShowMessage(window_, UndoOverChangesQuestion(), kAppTitle,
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
  auto undone = UndoLastChange(g_GamePath, *journal, g_OnDisk, false, wait->Waiting());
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

}  // namespace brindlemark
