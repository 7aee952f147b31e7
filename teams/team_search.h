// Finding a team as the player types its name into a list's field: the entry a drop-down list
// highlights for the text typed so far.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace brindlemark {

// `text` without the blanks (spaces, tabs) around it: what a name typed by a player says.
std::wstring_view WithoutBlanksAround(std::wstring_view text);

// The place in `names` of the team meant by `typed`, blanks around it and letter case ignored
// (teams/team_name_case.h): the name that is the text itself, else the first name that starts
// with it, else the first that contains it; none for a text of blanks only or one no name holds.
std::optional<std::size_t> FindTypedTeam(std::span<const std::wstring_view> names,
                                         std::wstring_view typed);

}  // namespace brindlemark
