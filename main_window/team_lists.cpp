#include "main_window/team_lists.h"

#include <commctrl.h>

#include <cstdint>
#include <string>

#include "teams/team_search.h"

namespace brindlemark {

namespace {

HWND FieldWindow(HWND list) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  return GetComboBoxInfo(list, &info) ? info.hwndItem : nullptr;
}

// A list dropped down under a resting pointer hears of the pointer as if it had moved there, and
// highlights the entry under it over the team the player's typing found: Return would then take
// a team nobody chose. Until the pointer really moves, the drop-down's list box does not hear of
// it; after that it follows the pointer as ever.
constexpr UINT_PTR kRestingPointer = 1;

DWORD_PTR PackedPoint(POINT point) {
  return (static_cast<DWORD_PTR>(static_cast<std::uint32_t>(point.x)) << 32) |
         static_cast<std::uint32_t>(point.y);
}

LRESULT CALLBACK RestingPointerProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR id, DWORD_PTR restingAt) {
  if (message == WM_MOUSEMOVE) {
    POINT now{};
    if (GetCursorPos(&now) && PackedPoint(now) == restingAt) return 0;
    RemoveWindowSubclass(box, &RestingPointerProc, id);
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(box, &RestingPointerProc, id);
  }
  return DefSubclassProc(box, message, wParam, lParam);
}

void IgnoreRestingPointer(HWND list) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  POINT now{};
  if (!GetComboBoxInfo(list, &info) || info.hwndList == nullptr || !GetCursorPos(&now)) return;
  SetWindowSubclass(info.hwndList, &RestingPointerProc, kRestingPointer, PackedPoint(now));
}

}  // namespace

ListField FieldOf(HWND list) {
  ListField field;
  const int length = GetWindowTextLengthW(list);
  field.text.assign(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(list, field.text.data(), length + 1);
  field.text.resize(static_cast<size_t>(got > 0 ? got : 0));
  if (HWND edit = FieldWindow(list)) {
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&field.start),
                 reinterpret_cast<LPARAM>(&field.end));
  }
  return field;
}

void PutBackField(HWND list, const ListField& field) {
  HWND edit = FieldWindow(list);
  if (edit == nullptr || FieldOf(list).text == field.text) return;
  SetWindowTextW(edit, field.text.c_str());
  SendMessageW(edit, EM_SETSEL, field.start, static_cast<LPARAM>(field.end));
}

void FillTeamList(HWND list, std::span<const std::wstring_view> names) {
  size_t characters = 0;
  for (std::wstring_view name : names) characters += name.size() + 1;
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  // Room for every entry at once, instead of growing the list's arrays name by name.
  SendMessageW(list, CB_INITSTORAGE, names.size(), static_cast<LPARAM>(characters * sizeof(wchar_t)));
  std::wstring text;  // the names need an end mark the views do not promise
  for (std::wstring_view name : names) {
    text.assign(name);
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void HighlightEntry(HWND list, std::optional<std::size_t> entry) {
  // The drop-down's own list box: the combo box's CB_SETCURSEL would put the entry's name into
  // the field, over what the player is typing.
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  if (!GetComboBoxInfo(list, &info) || info.hwndList == nullptr) return;
  SendMessageW(info.hwndList, LB_SETCURSEL, entry ? *entry : static_cast<WPARAM>(-1), 0);
}

std::optional<std::size_t> FollowTyping(HWND list, std::span<const std::wstring_view> names) {
  const ListField typed = FieldOf(list);
  if (!SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0)) {
    // Dropping down puts the entry the text begins with into the field, all of it selected, so
    // that the next key would replace it: the player's text, caret and selection are put back.
    IgnoreRestingPointer(list);
    SendMessageW(list, CB_SHOWDROPDOWN, TRUE, 0);
    PutBackField(list, typed);
  }
  const std::optional<std::size_t> found = FindTypedTeam(names, typed.text);
  HighlightEntry(list, found);
  return found;
}

}  // namespace brindlemark
