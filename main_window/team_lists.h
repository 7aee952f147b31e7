// Filling a drop-down list with the team names: thousands of them once the player's team lists
// are read, so in one go, without a repaint or a reallocation for each name.
#pragma once

#include <windows.h>

#include <span>
#include <string_view>

namespace brindlemark {

// Appends `names` to the combo box `list`, in order.
void FillTeamList(HWND list, std::span<const std::wstring_view> names);

}  // namespace brindlemark
