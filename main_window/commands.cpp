// frmMain's commands: Menu, Open; a team chosen in a list; Save; and the prompts they use.
#include "main_window/frm_main.h"

#include "dialogs/scn_common_dialog.h"
#include "main_window/error_reports.h"
#include "slots/team_catalogue.h"
#include "slots/team_id.h"

namespace brindlemark {

std::wstring DesktopPrompts::OpenFileName(HWND owner, std::wstring_view title,
                                          std::wstring_view filter, bool& readOnly) {
  Scn_Common_Dialog dialog;  // lives for this one request
  std::wstring path = dialog.OpenFileName(owner, title, filter);
  readOnly = dialog.ReadOnlyChosen();
  // No dialog could be shown at all: say why, rather than let Open do nothing.
  if (!dialog.g_LoadFailure.empty()) {
    ShowMessage(owner, L"The open-file dialog is not available: " + dialog.g_LoadFailure + L".",
                frmMain::kAppTitle, MB_OK | MB_ICONERROR);
  }
  return path;
}

void DesktopPrompts::ShowMessage(HWND owner, std::wstring_view text, std::wstring_view caption,
                                 UINT type) {
  MessageBoxW(owner, std::wstring(text).c_str(), std::wstring(caption).c_str(), type);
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
  wchar_t separator[8]{};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) > 1) {
    return separator[0];
  }
  return L'.';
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
  bool readOnly = false;
  const std::wstring path = prompts_.OpenFileName(window_, kOpenTitle, kOpenFilter, readOnly);
  if (path == Scn_Common_Dialog::kCancelled) return;

  auto read = ReadSlotFile(path);
  if (!read) {
    ReportError(OpenFailureReport(path, read.error()));
    return;
  }
  g_GamePath = path;
  g_Slots = read->block;
  g_OnDisk = SlotExpectation{read->identity, read->bytes};
  g_OpenedReadOnly = readOnly;
  for (size_t i = 0; i < 4; ++i) {
    SetWindowTextW(txt_[i], TeamIdToText(g_Slots.slots[i]).c_str());
  }
  Id_Team();
  Combo();
  for (size_t i = 0; i < 4; ++i) {
    EnableWindow(frame_[i], TRUE);
    EnableWindow(txt_[i], TRUE);
    EnableWindow(combo_[i], TRUE);
  }
  SetSaveEnabled(true);
  // The player's first keystroke goes to slot 1's identifier.
  FocusText(0);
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

void frmMain::Save() {
  if (g_OpenedReadOnly) {
    prompts_.ShowMessage(window_, ReadOnlyReport(g_GamePath), kAppTitle, MB_OK | MB_ICONWARNING);
    return;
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
      return;
    }
    converted.slots[i] = *id;
  }
  g_Slots = converted;

  // Only into the file that Open read, and only over the slots it read or this Save last
  // wrote: never into another file put at the path since, nor over another program's values.
  auto written = WriteSlotBlock(g_GamePath, g_Slots, g_OnDisk);
  if (!written) {
    ReportError(SaveFailureReport(g_GamePath, written.error()));
    return;
  }
  g_OnDisk.bytes = EncodeSlotBlock(g_Slots);
  prompts_.ShowMessage(window_, kReady, kAppTitle, MB_OK);
}

}  // namespace brindlemark
