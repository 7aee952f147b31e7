// The eight built-in teams, in the order of the drop-down lists and of every lookup.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "teams/team_id.h"

namespace brindlemark {

struct TeamEntry {
  std::wstring_view name;
  TeamId id;
};

inline constexpr std::array<TeamEntry, 8> TeamCatalogue{{
    {L"MANCHESTER UNITED", 100},
    {L"A.C. MILAN", 121},
    {L"S.S.C. NAPOLI", 327},
    {L"FC PORTO", 192},
    {L"CLUB AMERICA", 1264},
    {L"SANTOS", 1254},
    {L"INTERNACIONAL", 1252},
    {L"PENAROL", 1263},
}};

std::array<std::wstring_view, 8> CatalogueNames();

// Exact, case-sensitive: "Santos" and "SANTOS " find nothing.
std::optional<TeamId> TeamIdForName(std::wstring_view name);

// Compares text with text: "0100" and " 100" find nothing, only "100" finds MANCHESTER UNITED.
std::optional<std::wstring_view> TeamNameForText(std::wstring_view text);

// A name as a player types it into a list's field: blanks (spaces, tabs) around it and the case
// of its letters do not count ("  santos " is SANTOS). The editor takes it as if chosen.
std::optional<TeamId> TeamIdForTypedName(std::wstring_view text);

}  // namespace brindlemark
