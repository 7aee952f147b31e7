// The editor's drop-down lists of team names: filled with thousands of names once the player's
// team lists are read, so in one go, without a repaint or a reallocation for each name; and
// finding a team as the player types into a list's field.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brindlemark {

// Appends `names` to the combo box `list`, in order.
void FillTeamList(HWND list, std::span<const std::wstring_view> names);

// A list's field: its text and its selection (the caret where they meet).
struct ListField {
  std::wstring text;
  DWORD start = 0;
  DWORD end = 0;
};
ListField FieldOf(HWND list);
// Puts `field` back into the list's field, when the field holds another text now.
void PutBackField(HWND list, const ListField& field);

// What a list does as the player types into its field (call it for the list's CBN_EDITCHANGE;
// `names` are the list's entries): it drops down, the field keeping its text, caret and
// selection as the player left them, and highlights the team FindTypedTeam (teams/team_search.h)
// finds for the text, or none, without touching the field. The field's changes made here notify
// the parent again: the caller lets those pass. Returns the entry highlighted.
std::optional<std::size_t> FollowTyping(HWND list, std::span<const std::wstring_view> names);

// Highlights `entry` (none: no entry) in the list's drop-down, leaving the field as it is.
void HighlightEntry(HWND list, std::optional<std::size_t> entry);

}  // namespace brindlemark
