// The teams the program names, in the order of the drop-down lists and of every lookup: the
// eight built-in teams, then those of the player's team lists once UseTeamList has put them in
// use (teams/team_list_file.h reads them). With no team list the lookups are those of the
// eight alone.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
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

class TeamList;
struct TeamListEntry;

// Puts `list` in use for every lookup below (null: the built-in teams alone). The names and
// entries handed out before stay valid only until the next call.
void UseTeamList(std::unique_ptr<const TeamList> list);

// Every team in order, and where it comes from (TeamList::FileName of CatalogueFileName).
std::span<const TeamListEntry> CatalogueEntries();
std::wstring_view CatalogueFileName(std::size_t file);

std::span<const std::wstring_view> CatalogueNames();

// Exact, case-sensitive: "Santos" and "SANTOS " find nothing.
std::optional<TeamId> TeamIdForName(std::wstring_view name);

// Letter case ignored (teams/team_name_case.h), every other character as it is: "santos" is
// SANTOS, "santos " is no team.
std::optional<TeamId> TeamIdForNameIgnoringCase(std::wstring_view name);

// A name as a player types it: blanks (spaces, tabs) around it ignored, letter case ignored.
std::optional<TeamId> TeamIdForTypedName(std::wstring_view text);

// Compares text with text: "0100" and " 100" find nothing, only "100" finds MANCHESTER UNITED.
std::optional<std::wstring_view> TeamNameForText(std::wstring_view text);

// The place in CatalogueNames() of the team TeamNameForText finds, looked up, not searched.
std::optional<std::size_t> TeamIndexForText(std::wstring_view text);

// The name of the team with identifier `id`, if one is listed.
std::optional<std::wstring_view> TeamNameForId(TeamId id);

}  // namespace brindlemark
