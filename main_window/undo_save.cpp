// Menu, Undo Save: puts back the slots that the last Save of the open file found, through the
// same locked and journaled change as Save (so a second Undo redoes, and the item then reads
// Redo Save), and shows them.
#include "main_window/error_reports.h"
#include "main_window/frm_main.h"
#include "journal/journaled_change.h"
#include "main_window/lock_wait.h"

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
  auto undone =
      UndoLastChange(g_GamePath, *journal, journalRead_, g_OnDisk, false, wait->Waiting());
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
