// frmMain's commands: Menu, Open; a team chosen in a list; Save; the question before typed
// changes are dropped; and the prompts they use. Menu, Undo Save is in main_window/undo_save.cpp.
#include "main_window/frm_main.h"

#include <optional>

#include "basics/joined_text.h"
#include "dialogs/scn_common_dialog.h"
#include "main_window/error_reports.h"
#include "main_window/lock_wait.h"
#include "main_window/window_caption.h"
#include "journal/journaled_change.h"
#include "teams/team_catalogue.h"
#include "teams/team_id.h"

namespace brindlemark {

std::wstring DesktopPrompts::OpenFileName(HWND owner, std::wstring_view title,
                                          std::wstring_view filter, bool& readOnly) {
  Scn_Common_Dialog dialog;  // lives for this one request
  std::wstring path = dialog.OpenFileName(owner, title, filter);
  readOnly = dialog.ReadOnlyChosen();
  // No dialog could be shown at all, or it failed other than by a cancel: say why, rather than
  // let Open do nothing.
  if (!dialog.g_LoadFailure.empty()) {
    ShowMessage(owner,
                Formatted("The open-file dialog is not available: {}.", {dialog.g_LoadFailure}),
                frmMain::kAppTitle, MB_OK | MB_ICONERROR);
  } else if (dialog.g_DialogError != 0) {
    ShowMessage(owner, DialogFailureReport(dialog.g_DialogError), frmMain::kAppTitle,
                MB_OK | MB_ICONERROR);
  }
  return path;
}

int DesktopPrompts::ShowMessage(HWND owner, std::wstring_view text, std::wstring_view caption,
                                UINT type) {
  return MessageBoxW(owner, std::wstring(text).c_str(), std::wstring(caption).c_str(), type);
}

namespace {

std::wstring TextOf(HWND control) {
  const int length = GetWindowTextLengthW(control);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(control, text.data(), length + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

// The user's decimal separator, for the identifiers typed into the text boxes.
wchar_t LocaleDecimalSeparator() {
  wchar_t symbol[8]{};
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, symbol, 8);
  return DecimalSeparatorFromSymbol(
      std::wstring_view(symbol, length > 1 ? static_cast<size_t>(length - 1) : 0));
}

}  // namespace

void frmMain::ReportError(std::wstring_view message) {
  prompts_.ShowMessage(window_, message, kAppTitle, MB_OK | MB_ICONERROR);
}

void frmMain::FocusText(size_t index) {
  SetFocus(txt_[index]);
  SendMessageW(txt_[index], EM_SETSEL, 0, -1);
}

void frmMain::mnuOpen_Click() {
  if (!MayDropChanges()) return;
  bool readOnly = false;
  const std::wstring path = prompts_.OpenFileName(window_, kOpenTitle, kOpenFilter, readOnly);
  if (path == Scn_Common_Dialog::kCancelled) return;

  std::optional<LockWaitView> wait(std::in_place, window_, path);
  auto read = ReadSlotFile(path, wait->Waiting());
  if (!read) {
    wait.reset();
    ReportError(OpenFailureReport(path, read.error()));
    return;
  }
  g_GamePath = path;
  g_Slots = read->block;
  g_OnDisk = SlotExpectation{read->identity, read->bytes};
  g_OpenedReadOnly = readOnly;
  SetWindowTextW(window_, WindowCaption(path, readOnly).c_str());
  ShowSlots();
  Combo();
  for (size_t i = 0; i < 4; ++i) {
    EnableWindow(frame_[i], TRUE);
    EnableWindow(txt_[i], TRUE);
    EnableWindow(combo_[i], TRUE);
  }
  SetSaveEnabled(true);
  RefreshUndo(&wait->Waiting());
  wait.reset();
  // The player's first keystroke goes to slot 1's identifier.
  FocusText(0);
  // The values are shown whatever the file is; a file that is not the game's kind is named.
  const ProgramCheck kind = KindOf(*read);
  if (kind.kind != ProgramKind::kWindowsProgram) {
    prompts_.ShowMessage(window_, FileKindReport(path, kind), kAppTitle, MB_OK | MB_ICONWARNING);
  }
}

// The slots in the boxes as text, and in each list the team of its box.
void frmMain::ShowSlots() {
  for (size_t i = 0; i < 4; ++i) {
    SetWindowTextW(txt_[i], TeamIdToText(g_Slots.slots[i]).c_str());
  }
  Id_Team();
}

// Shows in each list's field the team of the identifier in its text box; a text that names no
// team leaves the list's field as it was.
void frmMain::Id_Team() {
  for (size_t i = 0; i < 4; ++i) {
    auto name = TeamNameForText(TextOf(txt_[i]));
    if (name) SetWindowTextW(combo_[i], std::wstring(*name).c_str());
  }
}

// The lists are filled once, on the first Open: a later Open finds the eight names there.
void frmMain::Combo() {
  for (HWND list : combo_) {
    if (SendMessageW(list, CB_GETCOUNT, 0, 0) > 0) continue;
    for (std::wstring_view name : CatalogueNames()) {
      SendMessageW(list, CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(std::wstring(name).c_str()));
    }
  }
}

void frmMain::Combo_Click(int n) {
  HWND list = combo_[static_cast<size_t>(n - 1)];
  // The selection has changed but the field has not caught up yet: take the chosen entry's text.
  const LRESULT selected = SendMessageW(list, CB_GETCURSEL, 0, 0);
  if (selected == CB_ERR) return;
  const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
  if (length == CB_ERR) return;
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(selected),
               reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  if (auto id = TeamIdForName(text)) {
    SetWindowTextW(txt_[static_cast<size_t>(n - 1)], TeamIdToText(*id).c_str());
  }
}

bool frmMain::Save() {
  if (g_OpenedReadOnly) {
    prompts_.ShowMessage(window_, ReadOnlyReport(g_GamePath), kAppTitle, MB_OK | MB_ICONWARNING);
    return false;
  }
  // All four convert before the file is touched; one that does not ends Save with nothing written.
  SlotBlock converted;
  const wchar_t separator = LocaleDecimalSeparator();
  for (size_t i = 0; i < 4; ++i) {
    const std::wstring text = TextOf(txt_[i]);
    auto id = TeamIdFromText(text, separator);
    if (!id) {
      ReportError(TextFailureReport(static_cast<int>(i) + 1, text, id.error()));
      FocusText(i);  // the next keystroke replaces the text that failed
      return false;
    }
    converted.slots[i] = *id;
  }
  g_Slots = converted;

  // Only into the file that Open read, and only over the slots it read or this Save last
  // wrote: never into another file put at the path since, nor over another program's values.
  // Journaled, so that Menu, Undo Save can put back what it found.
  SlotChanges all;
  for (size_t i = 0; i < all.size(); ++i) all[i] = g_Slots.slots[i];
  JournaledChange how;
  how.expected = g_OnDisk;
  std::optional<LockWaitView> wait(std::in_place, window_, g_GamePath);
  how.waiting = wait->Waiting();
  auto written = ChangeSlotsJournaled(g_GamePath, all, SlotJournal::AtDefaultFolder(), how);
  if (!written) {
    wait.reset();
    ReportError(SaveFailureReport(g_GamePath, written.error()));
    return false;
  }
  g_OnDisk.bytes = EncodeSlotBlock(written->after);
  RefreshUndo(&wait->Waiting());
  wait.reset();
  const UINT icon = written->notJournaled ? MB_ICONWARNING : 0;
  prompts_.ShowMessage(window_, ReadyReport(written->notJournaled), kAppTitle, MB_OK | icon);
  return true;
}

bool frmMain::HasUnsavedChanges() const {
  if (g_GamePath.empty()) return false;
  const SlotBlock onDisk = DecodeSlotBlock(g_OnDisk.bytes);
  const wchar_t separator = LocaleDecimalSeparator();
  for (size_t i = 0; i < 4; ++i) {
    auto id = TeamIdFromText(TextOf(txt_[i]), separator);
    if (!id || *id != onDisk.slots[i]) return true;
  }
  return false;
}

bool frmMain::MayDropChanges() {
  if (!HasUnsavedChanges()) return true;
  switch (prompts_.ShowMessage(window_, SaveChangesQuestion(g_GamePath), kAppTitle,
                               MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES: return Save();  // a failed or refused Save keeps the window as it is
    case IDNO: return true;
    default: return false;
  }
}

}  // namespace brindlemark
