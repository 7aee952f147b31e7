#include "main_window/team_lists.h"

#include <string>

namespace brindlemark {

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

}  // namespace brindlemark
