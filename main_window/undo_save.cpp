// Menu, Undo Save: puts back the slots that the last Save of the open file found, through the
// same locked and journaled change as Save (so a second Undo redoes), and shows them.
#include "main_window/error_reports.h"
#include "main_window/frm_main.h"
#include "journal/journaled_change.h"

namespace brindlemark {

// Offered while the journal's newest change of the open file is what the file held when it was
// last read or written here; never for a file opened read-only.
void frmMain::RefreshUndo() {
  bool available = false;
  if (!g_GamePath.empty() && !g_OpenedReadOnly) {
    auto journal = SlotJournal::AtDefaultFolder();
    available = journal && UndoOffered(*journal, g_GamePath, g_OnDisk);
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
  auto undone = UndoLastChange(g_GamePath, *journal, g_OnDisk, false);
  if (!undone) {
    ReportError(UndoFailureReport(g_GamePath, undone.error()));
    RefreshUndo();
    return;
  }
  g_Slots = undone->change.after;
  g_OnDisk.bytes = EncodeSlotBlock(g_Slots);
  ShowSlots();
  RefreshUndo();
  const UINT icon = undone->change.notJournaled ? MB_ICONWARNING : MB_ICONINFORMATION;
  prompts_.ShowMessage(window_, UndoneReport(g_GamePath, *undone), kAppTitle, MB_OK | icon);
}

}  // namespace brindlemark
