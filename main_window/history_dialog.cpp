/*
 * Shows the recorded changes of one game file, newest first, in a resizable dialog and hands back
 * the id of the record the player chose to restore. The free functions turn records into cell and
 * note texts. The dialog is either modal or modeless, and both ways go through the same message
 * handler: the controls are made once, then a layout pass measures texts with the current font and
 * places everything. The list holds no texts; it asks for each cell, and a per-row cache answers,
 * emptied when the arrow drawn in the texts changes. A choice or a close ends in one place, which
 * stores the answer before the window goes.
 */
#include "main_window/history_dialog.h"

#include <commctrl.h>

#include <algorithm>

#include "basics/decimal_text.h"
#include "basics/gdi_guards.h"
#include "basics/joined_text.h"
#include "basics/local_time.h"
#include "main_window/layout.h"
#include "teams/team_catalogue.h"
#include "teams/team_id.h"

namespace brindlemark {

namespace {

using layout::TwipsToPixels;

// The window's design in twips, as the main window's: its client area, margins and gaps, the
// buttons' height (the Save button's), and the smallest client area it may be made.
constexpr int kClientWidth = 9000;
constexpr int kClientHeight = 4500;
constexpr int kMargin = 120;
constexpr int kGap = 60;
constexpr int kButtonHeight = 375;
constexpr int kButtonPadding = 360;
constexpr int kCloseWidth = 1125;
constexpr int kSmallestClientHeight = 3000;
constexpr int kColumnPadding = 240;
// Rows whose texts size the columns: the newest ones (shown first) and the oldest.
constexpr size_t kMeasuredRows = 50;
// Posted by the window to itself, so that a new layout runs after the message that called for it
// has been dealt with.
constexpr UINT kLayOutAgain = WM_APP + 1;

// An identifier without a catalogue name stands alone, so a slot holding an unknown team still
// shows its value.
std::wstring TeamText(TeamId id) {
  std::wstring text = TeamIdToText(id);
  if (auto name = TeamNameForId(id)) AppendJoined(text, {L" ", *name});
  return text;
}

// Measured on the control's own DC with `font` selected; without a DC the size is 0 by 0, so
// callers are left with their padding or minimum. `selected` is declared after `dc` and therefore
// goes before it.
SIZE TextExtent(HWND control, HFONT font, std::wstring_view text) {
  SIZE extent{};
  const gdi::WindowDc dc(control);
  if (!dc) return extent;
  const gdi::Selection selected(dc.get(), font);
  GetTextExtentPoint32W(dc.get(), text.data(), static_cast<int>(text.size()), &extent);
  return extent;
}

// Whether `font` has a glyph for `c`: a font without one shows a box in its place.
bool FontDraws(HWND control, HFONT font, wchar_t c) {
  const gdi::WindowDc dc(control);
  if (!dc) return false;
  const gdi::Selection selected(dc.get(), font);
  WORD glyph = 0xFFFF;
  // With this flag a missing glyph comes back as 0xFFFF, which is also the starting value, so a
  // call that fails or writes nothing counts as "not drawn".
  const DWORD found = GetGlyphIndicesW(dc.get(), &c, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
  return found == 1 && glyph != 0xFFFF;
}

// In a very small window the margins can exceed the client area and make a computed size negative;
// it becomes 0. The z-order stays as it is because it is also the Tab order.
void Place(HWND control, int x, int y, int width, int height) {
  SetWindowPos(control, nullptr, x, y, std::max(width, 0), std::max(height, 0),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// "&" shows as an underline in a label's text: a file name keeps its own.
std::wstring LabelEscaped(std::wstring_view text) {
  // "A&B.exe" becomes "A&&B.exe", which the label draws with a single "&".
  std::wstring escaped;
  for (wchar_t c : text) {
    if (c == L'&') escaped += L'&';
    escaped += c;
  }
  return escaped;
}

// The window's frame: a dialog of no controls of its own (they are made at the look's DPI), in
// the DWORD-aligned form the dialog functions take.
struct alignas(DWORD) FrameTemplate {
  // Nine words for the fixed DLGTEMPLATE (style 2, extended style 2, control count 1, place and
  // size 4), then one each for menu, class and title. Since the style has no DS_SETFONT, no font
  // data may follow the title.
  WORD words[12];
};

FrameTemplate MakeTemplate() {
  // WS_VISIBLE is left out: the modal call shows the dialog by itself, and Create shows its window
  // once it is made.
  constexpr DWORD kStyle =
      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_CLIPCHILDREN;
  FrameTemplate frame{};
  frame.words[0] = LOWORD(kStyle);
  frame.words[1] = HIWORD(kStyle);
  // words 2..3: no extended style; 4: no controls; 5..8: place and size (set when laid out);
  // 9, 10, 11: no menu, the dialog class, an empty title.
  return frame;
}

}  // namespace

// The player's local date and time in the user's own format. The recorded text is shown as it
// stands when it does not parse, has no local time, or Windows cannot format it, so a row is not
// left without a time.
std::wstring HistoryTimeText(const JournalRecord& record) {
  const auto milliseconds = JournalTimeMilliseconds(record.time);
  const auto local = milliseconds ? LocalTimeAt(*milliseconds) : std::nullopt;
  if (!local) return WideFromAscii(record.time);
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(local->year);
  time.wMonth = static_cast<WORD>(local->month);
  time.wDay = static_cast<WORD>(local->day);
  time.wDayOfWeek = static_cast<WORD>(local->dayOfWeek);
  time.wHour = static_cast<WORD>(local->hour);
  time.wMinute = static_cast<WORD>(local->minute);
  time.wSecond = static_cast<WORD>(local->second);
  wchar_t date[80]{};
  wchar_t clock[80]{};
  if (GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, 80,
                      nullptr) == 0 ||
      GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &time, nullptr, clock, 80) == 0) {
    return WideFromAscii(record.time);
  }
  return Joined({date, L" ", clock});
}

// A restore is named as such whatever its role; otherwise the role picks the word. An unfinished
// undo by the tool whose earlier values were the original ones reads "Tool: undo (never completed;
// before it: original values)".
std::wstring HistoryChangeText(const HistoryEntry& entry) {
  using Maker = JournalRecord::Maker;
  const JournalRecord& record = entry.record;
  const bool tool = record.maker == Maker::kTool;
  std::wstring_view what;
  if (record.restore) {
    what = tool ? L"Tool: restore" : L"Restore";
  } else {
    switch (entry.role) {
      case RecordRole::kUndo: what = tool ? L"Tool: undo" : L"Undo"; break;
      case RecordRole::kRedo: what = tool ? L"Tool: redo" : L"Redo"; break;
      case RecordRole::kWrite:
        // A record whose maker is neither the tool nor the editor could be either kind of write,
        // so the text names both.
        what = tool ? L"Tool: set" : record.maker == Maker::kEditor ? L"Save" : L"Save or set";
        break;
    }
  }
  std::wstring text(what);
  if (!record.complete && entry.original) {
    AppendJoined(text, {L" (never completed; before it: original values)"});
  } else if (!record.complete) {
    AppendJoined(text, {L" (never completed)"});
  } else if (entry.original) {
    AppendJoined(text, {L" (before it: original values)"});
  }
  return text;
}

// Compares the slots found before the write with those written and lists only the ones that
// differ, counted from 1. If indexes 0 and 2 differ, the text has a "Team 1: ..." part and a "Team
// 3: ..." part, joined by "; ".
std::wstring HistoryTeamsText(const JournalRecord& record, std::wstring_view arrow) {
  const SlotBlock found = DecodeSlotBlock(record.found);
  const SlotBlock wrote = DecodeSlotBlock(record.wrote);
  std::wstring text;
  for (size_t i = 0; i < found.slots.size(); ++i) {
    if (found.slots[i] == wrote.slots[i]) continue;
    AppendJoined(text, {text.empty() ? L"" : L"; ", L"Team ", DecimalDigits(i + 1), L": ",
                        TeamText(found.slots[i]), L" ", arrow, L" ", TeamText(wrote.slots[i])});
  }
  return text.empty() ? std::wstring(L"no team changed") : text;
}

// One sentence to a line, with no trailing line break; empty when there is nothing to tell.
std::wstring HistoryNote(const JournalContents& contents, bool noRecord) {
  std::wstring note;
  const auto line = [&](std::wstring_view text) {
    AppendJoined(note, {note.empty() ? L"" : L"\n", text});
  };
  if (noRecord) line(L"No change of this file has been recorded yet.");
  if (contents.skippedLines == 1) {
    line(L"1 line of the journal could not be read and was skipped.");
  } else if (contents.skippedLines > 1) {
    line(Formatted("{} lines of the journal could not be read and were skipped.",
                   {DecimalDigits(contents.skippedLines)}));
  }
  // What holds for a whole file: read in part, another version's, not read.
  for (const JournalDamage& damage : contents.damage) {
    // Damage tied to a line number is left to the skipped-lines count above, and count-only
    // entries are passed over, so the same trouble is not told twice.
    if (damage.line == 0 && !damage.countOnly) {
      line(Joined({L"The journal's ", damage.Text(), L"."}));
    }
  }
  return note;
}

// `rows_` takes its size from the member `view_`, not from the moved-from parameter, so `view_`
// must be declared before `rows_` in the class.
HistoryDialog::HistoryDialog(HistoryView view)
    : view_(std::move(view)), rows_(view_.entries.size()) {}

// After Run the window is already destroyed and WM_NCDESTROY has cleared `window_`; this is for a
// window made by Create, which End only hides.
HistoryDialog::~HistoryDialog() {
  if (window_ != nullptr) DestroyWindow(window_);  // before its controls' font goes
}

// Builds a row's three texts on first use and keeps them. `row` must be below the number of
// entries, as it is not checked here. The reference holds until LayOut empties the cache for a new
// arrow.
const std::array<std::wstring, 3>& HistoryDialog::RowTexts(size_t row) {
  if (!rows_[row]) {
    const HistoryEntry& entry = view_.entries[row];
    rows_[row] = std::array<std::wstring, 3>{HistoryTimeText(entry.record),
                                             HistoryChangeText(entry),
                                             HistoryTeamsText(entry.record, arrow_)};
  }
  return *rows_[row];
}

// Blocks until End closes the dialog. The dialog function's own result is not used: the answer is
// in `chosen_`, which only End sets.
std::optional<std::string> HistoryDialog::Run(HWND owner) {
  modal_ = true;
  const FrameTemplate frame = MakeTemplate();
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                          reinterpret_cast<const DLGTEMPLATE*>(frame.words), owner,
                          &HistoryDialog::DialogProc, reinterpret_cast<LPARAM>(this));
  return chosen_;
}

// The modeless form: it returns at once with the window shown, and the caller's message loop
// drives it. The window keeps a pointer to this object, so the object must outlive it.
HWND HistoryDialog::Create(HWND owner) {
  modal_ = false;
  const FrameTemplate frame = MakeTemplate();
  HWND made = CreateDialogIndirectParamW(
      GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(frame.words), owner,
      &HistoryDialog::DialogProc, reinterpret_cast<LPARAM>(this));
  if (made != nullptr) ShowWindow(made, SW_SHOW);
  return made;
}

INT_PTR CALLBACK HistoryDialog::DialogProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<HistoryDialog*>(lParam);
    self->window_ = window;
    SetWindowLongPtrW(window, DWLP_USER, lParam);
  }
  // Messages sent before WM_INITDIALOG find no pointer stored yet and get the default handling.
  auto* self = reinterpret_cast<HistoryDialog*>(GetWindowLongPtrW(window, DWLP_USER));
  if (self == nullptr) return FALSE;
  return self->Handle(message, wParam, lParam);
}

// Follows the dialog procedure's convention: TRUE means dealt with here, FALSE leaves the message
// to the system's dialog handling.
INT_PTR HistoryDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      if (!MakeControls()) {
        End(std::nullopt);
        return FALSE;
      }
      LayOut(true);
      SetFocus(list_);
      return FALSE;  // the focus is set
    case WM_COMMAND:
      if (LOWORD(wParam) == kRestoreId && HIWORD(wParam) == BN_CLICKED) {
        // The search starts at -1, before the first row, and the list allows a single selection,
        // so this is the chosen row, or -1 when there is none.
        const LRESULT row = SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                         LVNI_SELECTED);
        // Return reaches here as the default button's command, also while it is disabled.
        if (IsWindowEnabled(restore_) && row >= 0 &&
            static_cast<size_t>(row) < view_.entries.size()) {
          End(view_.entries[static_cast<size_t>(row)].record.id);
        }
        return TRUE;
      }
      if (LOWORD(wParam) == kCloseId) {
        End(std::nullopt);
        return TRUE;
      }
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom != list_) break;
      // The owner-data list asks here for each cell it draws. The text is copied into the list's
      // own buffer and cut to its size.
      if (header->code == LVN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
        const auto row = static_cast<size_t>(info->item.iItem);
        const auto column = static_cast<size_t>(info->item.iSubItem);
        // A negative index has become a huge size_t by now, so the upper-bound tests refuse it
        // too.
        if ((info->item.mask & LVIF_TEXT) != 0 && row < view_.entries.size() && column < 3 &&
            info->item.pszText != nullptr && info->item.cchTextMax > 0) {
          lstrcpynW(info->item.pszText, RowTexts(row)[column].c_str(), info->item.cchTextMax);
        }
        return TRUE;
      }
      if (header->code == LVN_ITEMCHANGED) UpdateRestore();
      break;
    }
    case WM_SIZE:
      // Can arrive while the dialog is still being built; PlaceControls does nothing until the
      // list and a font exist.
      PlaceControls();
      return TRUE;
    case WM_GETMINMAXINFO: {
      // Windows asks for the limits during creation too, before there are buttons to measure.
      if (restore_ == nullptr) break;
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      RECT window{};
      RECT client{};
      GetWindowRect(window_, &window);
      GetClientRect(window_, &client);
      // The frame's thickness is taken from the live window as outer size less client size,
      // because the limits are for the outer size.
      const int frameWidth = (window.right - window.left) - client.right;
      const int frameHeight = (window.bottom - window.top) - client.bottom;
      RECT restore{};
      RECT close{};
      GetWindowRect(restore_, &restore);
      GetWindowRect(close_, &close);
      // Room for both buttons side by side, and for a few rows.
      limits->ptMinTrackSize.x = frameWidth + (restore.right - restore.left) +
                                 (close.right - close.left) +
                                 3 * TwipsToPixels(kMargin, look_.dpiX);
      limits->ptMinTrackSize.y = frameHeight + TwipsToPixels(kSmallestClientHeight, look_.dpiY);
      return TRUE;
    }
    case WM_SETTINGCHANGE:
      // The text size: the main window takes its new font as it hears of it too; this one
      // follows once both have.
      if (wParam == SPI_SETNONCLIENTMETRICS) PostMessageW(window_, kLayOutAgain, 0, 0);
      break;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      // Moving to the suggested rectangle may lay the controls out with the old look first; the
      // posted message then reads the new one and sizes fonts, columns and buttons by it.
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      PostMessageW(window_, kLayOutAgain, 0, 0);
      return TRUE;
    }
    case kLayOutAgain:
      LayOut(false);
      return TRUE;
    case WM_NCDESTROY:
      // The last message a window gets: clearing the handle keeps the destructor from destroying
      // it again.
      window_ = nullptr;
      break;
    default:
      break;
  }
  return FALSE;
}

// Creates the controls without place or size, which LayOut gives them. Their creation order is the
// Tab order: list, Restore, Close. On false, the controls already made go with the dialog's
// window.
bool HistoryDialog::MakeControls() {
  SetWindowTextW(window_, Joined({L"History of ", view_.fileName, L" - Brindlemark"}).c_str());
  HINSTANCE instance = GetModuleHandleW(nullptr);
  const auto make = [&](DWORD exStyle, const wchar_t* className, std::wstring_view text,
                        DWORD style, int id) {
    // The copy into a wstring supplies the terminating zero that a string_view does not promise.
    return CreateWindowExW(exStyle, className, std::wstring(text).c_str(),
                           WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, window_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  };
  // The label names the list for screen readers, and Alt+C goes to it.
  label_ = make(0, L"STATIC",
                Joined({L"&Changes of ", LabelEscaped(view_.fileName), L", newest first:"}),
                SS_LEFT, kLabelId);
  // LVS_OWNERDATA means the list is told only how many rows there are, so a long journal costs no
  // row texts up front. LVS_SHOWSELALWAYS keeps the chosen row marked while a button has the
  // focus.
  list_ = make(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
               WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDATA,
               kListId);
  // SS_NOPREFIX draws "&" as it is, so the note needs no escaping as the label does.
  note_ = make(0, L"STATIC", view_.note, SS_LEFT | SS_NOPREFIX, kNoteId);
  restore_ = make(0, L"BUTTON", kRestoreCaption, WS_TABSTOP | BS_DEFPUSHBUTTON, kRestoreId);
  close_ = make(0, L"BUTTON", L"Close", WS_TABSTOP | BS_PUSHBUTTON, kCloseId);
  if (label_ == nullptr || list_ == nullptr || note_ == nullptr || restore_ == nullptr ||
      close_ == nullptr) {
    return false;
  }
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  const wchar_t* const headings[] = {L"When", L"Change", L"Teams"};
  for (int column = 0; column < 3; ++column) {
    LVCOLUMNW heading{};
    heading.mask = LVCF_TEXT | LVCF_SUBITEM | LVCF_WIDTH;
    heading.pszText = const_cast<wchar_t*>(headings[column]);
    heading.iSubItem = column;
    // A provisional width: LayOut sets the real one once there is a font to measure with.
    heading.cx = 100;
    SendMessageW(list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&heading));
  }
  SendMessageW(list_, LVM_SETITEMCOUNT, view_.entries.size(), 0);
  if (!view_.entries.empty()) {
    // The newest change is chosen at first: the arrow keys move on from it.
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list_, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  }
  // An empty list sends no selection change, so the button's first state has to be set here.
  UpdateRestore();
  return true;
}

// Restore needs both a selected row and a view that offers restoring; without the offer it stays
// disabled whatever is selected.
void HistoryDialog::UpdateRestore() {
  const LRESULT row =
      SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
  EnableWindow(restore_, view_.restoreOffered && row >= 0 ? TRUE : FALSE);
}

// The order matters: the font decides the arrow, the arrow the row texts, and the texts the column
// widths; the buttons get their sizes before the window does, since its minimum size is read from
// them. `resize` is true only for the first layout, so later ones keep the size the player gave
// the window.
void HistoryDialog::LayOut(bool resize) {
  // Asked again at each layout, so that a changed DPI or text size is picked up; without a
  // provider the look held so far stays.
  if (view_.look) look_ = view_.look();
  gdi::OwnedFont font(CreateFontIndirectW(&look_.font));
  // If no font can be made, the controls and `font_` keep the previous one.
  if (font) {
    for (HWND control : {label_, list_, note_, restore_, close_}) {
      SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    }
    font_ = std::move(font);  // the one the controls held before goes now
    const std::wstring_view arrow =
        FontDraws(list_, font_.get(), kHistoryArrow[0]) ? kHistoryArrow : L"->";
    if (arrow != arrow_) {
      arrow_ = arrow;
      // Cached texts contain the old arrow. The number of rows stays the same; only their contents
      // are dropped.
      rows_.assign(rows_.size(), std::nullopt);  // made again with it
      InvalidateRect(list_, nullptr, TRUE);
    }
  }
  // The columns: the time's and the change's as wide as their texts, the teams' the rest.
  const size_t rows = view_.entries.size();
  int widths[3] = {0, 0, 0};
  const wchar_t* const headings[] = {L"When", L"Change", L"Teams"};
  for (int column = 0; column < 3; ++column) {
    widths[column] = TextExtent(list_, font_.get(), headings[column]).cx;
  }
  for (size_t row = 0; row < rows; ++row) {
    // Jumps from the newest rows to the oldest. With 200 entries, rows 0 to 49 are measured, then
    // 199, and the loop ends: 51 rows instead of 200. With 50 or fewer the jump is not reached.
    if (row == kMeasuredRows) row = std::max(row, rows - 1);
    const auto& texts = RowTexts(row);
    for (int column = 0; column < 3; ++column) {
      const auto extent = TextExtent(list_, font_.get(), texts[static_cast<size_t>(column)]);
      widths[column] = std::max(widths[column], static_cast<int>(extent.cx));
    }
  }
  const int padding = TwipsToPixels(kColumnPadding, look_.dpiX);
  // Each column is as wide as its widest measured text plus padding; when together they exceed the
  // list, it scrolls sideways.
  for (int column = 0; column < 3; ++column) {
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column),
                 MAKELPARAM(widths[column] + padding, 0));
  }

  // The buttons as wide as their captions.
  const int buttonHeight = TwipsToPixels(kButtonHeight, look_.dpiY);
  const int buttonPadding = TwipsToPixels(kButtonPadding, look_.dpiX);
  // Only the size counts here. PlaceControls and the minimum-size answer read it back from the
  // button's window.
  Place(restore_, 0, 0, TextExtent(restore_, font_.get(), kRestoreCaption).cx + buttonPadding,
        buttonHeight);
  Place(close_, 0, 0,
        std::max(TwipsToPixels(kCloseWidth, look_.dpiX),
                 static_cast<int>(TextExtent(close_, font_.get(), L"Close").cx) + buttonPadding),
        buttonHeight);

  if (resize) {
    // The designed size within the owner's monitor's work area, in the middle of the owner.
    RECT outer{0, 0, TwipsToPixels(kClientWidth, look_.dpiX),
               TwipsToPixels(kClientHeight, look_.dpiY)};
    // Turns the wanted client size into the outer size for this window's styles, since
    // SetWindowPos takes the outer one.
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
    HWND owner = GetWindow(window_, GW_OWNER);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(owner != nullptr ? owner : window_, MONITOR_DEFAULTTONEAREST),
                    &monitor);
    const RECT work = monitor.rcWork;
    const int width = std::min<int>(outer.right - outer.left, work.right - work.left);
    const int height = std::min<int>(outer.bottom - outer.top, work.bottom - work.top);
    // Without an owner the dialog is centred in the work area instead.
    RECT around = work;
    if (owner != nullptr) GetWindowRect(owner, &around);
    int x = (around.left + around.right - width) / 2;
    int y = (around.top + around.bottom - height) / 2;
    // Keeps the dialog on the monitor when its owner hangs over the edge. With a work area from 0
    // to 1920, an owner from -300 to 500 and a width of 616, x comes to -208 and is moved to 0.
    // The inner max keeps the upper bound from falling below the lower, which std::clamp requires.
    x = std::clamp<int>(x, work.left, std::max<int>(work.left, work.right - width));
    y = std::clamp<int>(y, work.top, std::max<int>(work.top, work.bottom - height));
    SetWindowPos(window_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Called directly because no WM_SIZE comes when the window's size has not changed, although the
  // font and the buttons may have.
  PlaceControls();
}

// Works up from the bottom edge for buttons and note and down from the top for the label; the list
// gets what remains. With a client height of 300, a margin of 8, gaps of 4, a line of 15 and
// buttons of 25, the buttons start at 267, the note at 231 and the list at 27, 200 high.
void HistoryDialog::PlaceControls() {
  if (list_ == nullptr || !font_) return;
  RECT client{};
  GetClientRect(window_, &client);
  const int marginX = TwipsToPixels(kMargin, look_.dpiX);
  const int marginY = TwipsToPixels(kMargin, look_.dpiY);
  const int gap = TwipsToPixels(kGap, look_.dpiY);
  const int line = TextExtent(label_, font_.get(), L"Ag").cy;
  const int width = client.right - 2 * marginX;
  RECT restore{};
  RECT close{};
  // These are screen coordinates, so only their differences, the buttons' sizes, are used.
  GetWindowRect(restore_, &restore);
  GetWindowRect(close_, &close);
  const int buttonHeight = restore.bottom - restore.top;
  const int buttonsTop = client.bottom - marginY - buttonHeight;
  // Two lines are kept free even for an empty note, so the list's height does not depend on it.
  const int noteHeight = 2 * line + 2;
  const int noteTop = buttonsTop - gap - noteHeight;
  const int listTop = marginY + line + gap;
  Place(label_, marginX, marginY, width, line);
  Place(list_, marginX, listTop, width, noteTop - gap - listTop);
  Place(note_, marginX, noteTop, width, noteHeight);
  Place(restore_, marginX, buttonsTop, restore.right - restore.left, buttonHeight);
  Place(close_, client.right - marginX - (close.right - close.left), buttonsTop,
        close.right - close.left, buttonHeight);
}

// The one way out for Restore, Close and a failed start. The choice is stored first, as Run
// returns it once the modal loop stops. EndDialog is for modal dialogs only, so a modeless window
// is hidden and lives until the destructor.
void HistoryDialog::End(std::optional<std::string> chosen) {
  chosen_ = std::move(chosen);
  ended_ = true;
  if (modal_) {
    EndDialog(window_, 0);
  } else {
    ShowWindow(window_, SW_HIDE);
  }
}

}  // namespace brindlemark
