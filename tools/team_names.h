// Team names as the tool takes them from a command line: for a name that is none of the teams'
// (teams/team_catalogue.h, which finds one in any case), the known names closest to it to
// suggest.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "teams/team_id.h"

namespace brindlemark::tool {

// The team names nearest to `text`, in the teams' order, or none when no name is near enough
// to be what was meant. A name is near when `text` (3 characters or more) is part of it, or when
// a few letters typed, left out or changed (about one in three of `text`'s) turn `text` into the
// name or into one of its words: "Santo", "porto", "AC MILAN", "Penarol " with a trailing blank.
std::vector<std::wstring_view> ClosestTeamNames(std::wstring_view text);

}  // namespace brindlemark::tool
