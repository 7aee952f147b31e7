// frmMain's commands: Menu, Open (also for a path given at start or a file dropped on the
// window), Menu, Reload; a team chosen or typed in a list; Save; the question before typed
// changes are dropped; and the prompts they use. Menu, Undo Save is in main_window/undo_save.cpp.
#include "main_window/frm_main.h"

#include <optional>

#include "basics/joined_text.h"
#include "basics/system_library.h"
#include "dialogs/scn_common_dialog.h"
#include "main_window/error_reports.h"
#include "main_window/lock_wait.h"
#include "main_window/team_lists.h"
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
  OpenChosen(path, readOnly);
}

bool frmMain::OpenChosen(const std::wstring& path, bool readOnly) {
  std::optional<LockWaitView> wait(std::in_place, window_, path);
  auto read = ReadSlotFile(path, wait->Waiting());
  if (!read) {
    wait.reset();
    ReportError(OpenFailureReport(path, read.error()));
    return false;
  }
  // A file that is not the game's kind is shown only when the player says so: saving into it
  // could damage it.
  const ProgramCheck kind = KindOf(*read);
  const bool notGame = kind.kind != ProgramKind::kWindowsProgram;
  wait.reset();  // the player's answer is no lock wait
  if (notGame && prompts_.ShowMessage(window_, FileKindQuestion(path, kind), kAppTitle,
                                      MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
    return false;
  }
  const std::wstring chosen = path;  // `path` may be g_GamePath itself (Reload)
  g_GamePath = chosen;
  g_Slots = read->block;
  g_OnDisk = SlotExpectation{read->identity, read->bytes};
  g_OpenedReadOnly = readOnly;
  g_NotGameFile = notGame;
  SetWindowTextW(window_, WindowCaption(chosen, readOnly, notGame).c_str());
  Combo();  // the lists hold their names before they are set to one
  ShowSlots();
  for (size_t i = 0; i < 4; ++i) {
    EnableWindow(frame_[i], TRUE);
    EnableWindow(txt_[i], TRUE);
  }
  SetEditable(!readOnly);
  EnableMenuItem(GetMenu(window_), kMnuReload, MF_BYCOMMAND | MF_ENABLED);
  EnableMenuItem(GetMenu(window_), kMnuHistory, MF_BYCOMMAND | MF_ENABLED);
  wait.emplace(window_, chosen);
  RefreshUndo(&wait->Waiting());
  wait.reset();
  // The player's first keystroke goes to slot 1's identifier.
  FocusText(0);
  return true;
}

void frmMain::OpenArgument(std::wstring_view argument) {
  // Past this no path of Windows reaches; an empty one names nothing.
  constexpr size_t kLongestPath = 32767;
  if (argument.empty() || argument.size() > kLongestPath) {
    ReportError(PathArgumentReport(argument));
    return;
  }
  // Full, so that it stays the same file when the current folder moves (the dialog moves it).
  const std::wstring given(argument);
  const DWORD length = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
  std::wstring full(length, L'\0');
  const DWORD got = length > 0 ? GetFullPathNameW(given.c_str(), length, full.data(), nullptr) : 0;
  if (got == 0 || got >= length) {
    OpenChosen(given, false);
    return;
  }
  full.resize(got);
  OpenChosen(full, false);
}

void frmMain::OnDropFiles(HDROP drop) {
  static const auto query = LoadSystemFunctionAs<decltype(&DragQueryFileW)>(L"shell32.dll",
                                                                             "DragQueryFileW");
  static const auto finish =
      LoadSystemFunctionAs<decltype(&DragFinish)>(L"shell32.dll", "DragFinish");
  if (!query || !finish) {
    GlobalFree(drop);  // what DragFinish would free
    ReportError(DropFailureReport(!query ? query.failure : finish.failure));
    return;
  }
  const UINT count = query.call(drop, 0xFFFFFFFF, nullptr, 0);
  std::wstring path;
  if (count == 1) {
    const UINT length = query.call(drop, 0, nullptr, 0);
    path.assign(static_cast<size_t>(length) + 1, L'\0');
    path.resize(query.call(drop, 0, path.data(), length + 1));
  }
  finish.call(drop);
  if (count != 1) {
    prompts_.ShowMessage(window_, SeveralFilesDroppedReport(count), kAppTitle,
                         MB_OK | MB_ICONWARNING);
    return;
  }
  if (!MayDropChanges()) return;
  OpenChosen(path, false);
}

void frmMain::mnuReload_Click() {
  if (g_GamePath.empty()) return;
  SettleListFields();
  if (HasUnsavedChanges() &&
      prompts_.ShowMessage(window_, ReloadOverChangesQuestion(g_GamePath), kAppTitle,
                           MB_OKCANCEL | MB_ICONWARNING) != IDOK) {
    return;
  }
  OpenChosen(g_GamePath, g_OpenedReadOnly);
}

// The slots in the boxes as text, and in each list the team of its box. A box that already
// shows its value keeps its text, caret and selection.
void frmMain::ShowSlots() {
  for (size_t i = 0; i < 4; ++i) {
    const std::wstring text = TeamIdToText(g_Slots.slots[i]);
    if (TextOf(txt_[i]) != text) SetWindowTextW(txt_[i], text.c_str());
  }
  Id_Team();
}

// Shows in each list the team of the identifier in its text box, or nothing.
void frmMain::Id_Team() {
  for (size_t i = 0; i < 4; ++i) ShowTeamOf(i);
}

void frmMain::ShowTeamOf(size_t i) {
  HWND list = combo_[i];
  const bool own = ownListChange_;
  ownListChange_ = true;
  // The lists hold the catalogue's names in its order: a team's place there is its entry.
  const auto index = TeamIndexForText(TextOf(txt_[i]));
  const LRESULT entry = index ? static_cast<LRESULT>(*index) : CB_ERR;
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
  if (entry == CB_ERR && GetWindowTextLengthW(list) > 0) SetWindowTextW(list, L"");
  // Setting the selection selects the field's text; only the list with the focus shows it so.
  HWND focus = GetFocus();
  if (focus != list && !IsChild(list, focus)) {
    SendMessageW(list, CB_SETEDITSEL, 0, MAKELPARAM(0xFFFF, 0));
  }
  ownListChange_ = own;
}

void frmMain::TakeListText(size_t i, bool restoreOther) {
  if (!IsWindowEnabled(combo_[i])) return;
  if (auto id = TeamIdForTypedName(TextOf(combo_[i]))) {
    const std::wstring text = TeamIdToText(*id);
    if (TextOf(txt_[i]) != text) {
      SetWindowTextW(txt_[i], text.c_str());  // its change shows the team in the list
      return;
    }
  } else if (!restoreOther) {
    return;
  }
  ShowTeamOf(i);
}

void frmMain::SettleListFields() {
  HWND focus = GetFocus();
  for (size_t i = 0; i < 4; ++i) {
    if (focus != nullptr && (focus == combo_[i] || IsChild(combo_[i], focus))) {
      TakeListText(i, true);
    }
  }
}

// Typing, and only typing: the window's own changes of a field notify the same way.
void frmMain::OnListTyped(size_t i) {
  if (ownListChange_) return;
  ownListChange_ = true;
  FollowTyping(combo_[i], CatalogueNames());
  ownListChange_ = false;
  KeepTypedText(i);
}

void frmMain::KeepTypedText(size_t i) {
  if (!ownListChange_) typed_[i] = FieldOf(combo_[i]);
}

bool frmMain::ReturnInOpenList(size_t i) {
  HWND list = combo_[i];
  if (!SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0)) return false;
  const LRESULT entry = SendMessageW(list, CB_GETCURSEL, 0, 0);
  SendMessageW(list, CB_SHOWDROPDOWN, FALSE, 0);
  if (entry != CB_ERR) {
    TakeEntry(i, entry);
  } else {
    TakeListText(i, false);
  }
  return true;
}

bool frmMain::EscapeInOpenList(size_t i) {
  HWND list = combo_[i];
  if (!SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0)) return false;
  const bool own = ownListChange_;
  ownListChange_ = true;
  SendMessageW(list, CB_SHOWDROPDOWN, FALSE, 0);
  PutBackField(list, typed_[i]);
  // The selection is the box's team again, as whenever the field was not typed into.
  HighlightEntry(list, TeamIndexForText(TextOf(txt_[i])));
  ownListChange_ = own;
  return true;
}

// The lists are filled once, on the first Open: a later Open finds the names there.
void frmMain::Combo() {
  for (HWND list : combo_) {
    if (SendMessageW(list, CB_GETCOUNT, 0, 0) > 0) continue;
    FillTeamList(list, CatalogueNames());
  }
}

void frmMain::SetEditable(bool editable) {
  for (size_t i = 0; i < 4; ++i) {
    SendMessageW(txt_[i], EM_SETREADONLY, editable ? FALSE : TRUE, 0);
    EnableWindow(combo_[i], editable ? TRUE : FALSE);
  }
  SetSaveEnabled(editable);
}

void frmMain::Combo_Click(int n) {
  // The selection has changed but the field may not have caught up yet: take the chosen entry.
  const size_t i = static_cast<size_t>(n - 1);
  const LRESULT selected = SendMessageW(combo_[i], CB_GETCURSEL, 0, 0);
  if (selected != CB_ERR) TakeEntry(i, selected);
}

void frmMain::TakeEntry(size_t i, LRESULT entry) {
  HWND list = combo_[i];
  const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(entry), 0);
  if (length == CB_ERR) return;
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(entry), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  auto id = TeamIdForName(text);
  if (!id) return;
  const std::wstring idText = TeamIdToText(*id);
  if (TextOf(txt_[i]) != idText) {
    SetWindowTextW(txt_[i], idText.c_str());  // its change shows the team in the list
  } else {
    ShowTeamOf(i);  // the box had it already: the field shows its name over what was typed
  }
}

bool frmMain::Save() {
  if (g_GamePath.empty()) return false;
  if (g_OpenedReadOnly) {
    prompts_.ShowMessage(window_, ReadOnlyReport(g_GamePath), kAppTitle, MB_OK | MB_ICONWARNING);
    return false;
  }
  SettleListFields();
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
  // wrote: never into another file put at the path since, nor over another program's values
  // unless the player says so. Journaled, so that Menu, Undo Save can put back what it found.
  SlotChanges all;
  for (size_t i = 0; i < all.size(); ++i) all[i] = g_Slots.slots[i];
  JournaledChange how;
  how.expected = g_OnDisk;
  how.maker = JournalRecord::Maker::kEditor;
  std::optional<LockWaitView> wait(std::in_place, window_, g_GamePath);
  how.waiting = wait->Waiting();
  auto written = ChangeSlotsJournaled(g_GamePath, all, SlotJournal::AtDefaultFolder(), how);
  while (!written && written.error().cause == FileError::Cause::kSlotsChanged &&
         written.error().slotsChanged) {
    const auto [expected, found] = *written.error().slotsChanged;
    wait.reset();  // the player's answer is no lock wait
    if (prompts_.ShowMessage(window_, SlotsChangedQuestion(g_GamePath, expected, found),
                             kAppTitle, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
      return false;  // nothing written; the boxes keep what was typed
    }
    // Over what the other program wrote, and nothing else: changed again meanwhile, it asks again.
    how.expected = SlotExpectation{g_OnDisk.identity, EncodeSlotBlock(found)};
    wait.emplace(window_, g_GamePath);
    how.waiting = wait->Waiting();
    written = ChangeSlotsJournaled(g_GamePath, all, SlotJournal::AtDefaultFolder(), how);
  }
  if (!written) {
    wait.reset();
    ReportError(SaveFailureReport(g_GamePath, written.error()));
    return false;
  }
  g_Slots = written->after;
  g_OnDisk.bytes = EncodeSlotBlock(written->after);
  ShowSlots();  // as the file holds them: 101.5 shows as 102
  RefreshUndo(&wait->Waiting());
  wait.reset();
  const UINT icon = written->notJournaled ? MB_ICONWARNING : 0;
  prompts_.ShowMessage(window_, ReadyReport(written->notJournaled), kAppTitle, MB_OK | icon);
  return true;
}

bool frmMain::HasUnsavedChanges() const {
  if (g_GamePath.empty() || g_OpenedReadOnly) return false;
  const SlotBlock onDisk = DecodeSlotBlock(g_OnDisk.bytes);
  const wchar_t separator = LocaleDecimalSeparator();
  for (size_t i = 0; i < 4; ++i) {
    auto id = TeamIdFromText(TextOf(txt_[i]), separator);
    if (!id || *id != onDisk.slots[i]) return true;
  }
  return false;
}

// Never a way out that only drops the changes: a Save that fails or is refused asks again.
bool frmMain::MayDropChanges() {
  SettleListFields();
  while (HasUnsavedChanges()) {
    switch (prompts_.ShowMessage(window_, SaveChangesQuestion(g_GamePath), kAppTitle,
                                 MB_YESNOCANCEL | MB_ICONWARNING)) {
      case IDYES:
        if (Save()) return true;
        break;
      case IDNO: return true;
      default: return false;
    }
  }
  return true;
}

}  // namespace brindlemark
