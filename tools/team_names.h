// Team names as the tool takes them from a command line: without regard to case ("santos" is
// SANTOS), and, for a name that is none of the catalogue's, the known names closest to it to
// suggest. The editor's lists keep their exact matching (teams/team_catalogue.h).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "teams/team_id.h"

namespace brindlemark::tool {

// The catalogue entry whose name equals `name` with ASCII letters compared without regard to
// case; any other character (blanks included) must match exactly.
std::optional<TeamId> TeamIdForNameIgnoringCase(std::wstring_view name);

// The catalogue names nearest to `text`, in catalogue order, or none when no name is near enough
// to be what was meant. A name is near when `text` (3 characters or more) is part of it, or when
// a few letters typed, left out or changed (about one in three of `text`'s) turn `text` into the
// name or into one of its words: "Santo", "porto", "AC MILAN", "Penarol " with a trailing blank.
std::vector<std::wstring_view> ClosestTeamNames(std::wstring_view text);

}  // namespace brindlemark::tool
