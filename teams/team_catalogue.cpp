/*
 * Answers lookups between team names, identifiers and their texts from one of two sources: the
 * TeamList held in gList, or the constant built-in arrays while gList is null. With a list the
 * lookups go through its indexes; without one they walk the eight teams, and both ways keep to the
 * same matching rules. Entries and names share one order, so a position found in one fits the
 * other. gList is shared by all callers and has no lock, so UseTeamList must not run while a
 * lookup does.
 */
#include "teams/team_catalogue.h"

#include <string>

#include "teams/team_list.h"
#include "teams/team_name_case.h"
#include "teams/team_search.h"

namespace brindlemark {

namespace {

// Null while only the built-in teams are known: then every lookup is over the eight, as with
// no team list at all.
std::unique_ptr<const TeamList> gList;

inline constexpr std::array<std::wstring_view, TeamCatalogue.size()> kBuiltInNames = [] {
  std::array<std::wstring_view, TeamCatalogue.size()> names{};
  for (std::size_t i = 0; i < TeamCatalogue.size(); ++i) names[i] = TeamCatalogue[i].name;
  return names;
}();

// `folded` must already have been through FoldedName: neither branch folds it again, and a name in
// its original case could miss its team.
std::optional<TeamId> IdOfFoldedName(std::wstring_view folded) {
  if (gList) {
    if (auto at = gList->FindFoldedName(folded)) return gList->Entries()[*at].id;
    return std::nullopt;
  }
  for (const TeamEntry& entry : TeamCatalogue) {
    if (FoldedName(entry.name) == folded) return entry.id;
  }
  return std::nullopt;
}

// The identifier whose TeamIdToText is `text`, if `text` is one.
std::optional<TeamId> IdOfText(std::wstring_view text) {
  std::wstring_view digits = text;
  const bool negative = !digits.empty() && digits.front() == L'-';
  if (negative) digits.remove_prefix(1);
  // Five digits are enough for -32768, and the limit keeps `value` at 99999 or less, so the sum
  // below cannot overflow an int.
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  int value = 0;
  for (wchar_t c : digits) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + (c - L'0');
  }
  if (negative) value = -value;
  // Must come before the cast: 40000 would otherwise wrap to -25536 and could find another team.
  if (value < INT16_MIN || value > INT16_MAX) return std::nullopt;
  const auto id = static_cast<TeamId>(value);
  if (TeamIdToText(id) != text) return std::nullopt;  // "0100", "-0"
  return id;
}

}  // namespace

void UseTeamList(std::unique_ptr<const TeamList> list) { gList = std::move(list); }

std::span<const TeamListEntry> CatalogueEntries() {
  if (gList) return gList->Entries();
  return kBuiltInEntries;
}

// Gives an empty view for file 0, the built-in teams, and for a number that no file has.
std::wstring_view CatalogueFileName(std::size_t file) {
  return gList ? gList->FileName(file) : std::wstring_view{};
}

std::span<const std::wstring_view> CatalogueNames() {
  if (gList) return gList->Names();
  return kBuiltInNames;
}

std::optional<TeamId> TeamIdForName(std::wstring_view name) {
  if (gList) {
    // A folded name is listed once, so there is a single candidate to compare letter for letter:
    // "Santos" reaches the entry SANTOS and is then turned down.
    const auto at = gList->FindFoldedName(FoldedName(name));
    if (at && gList->Entries()[*at].name == name) return gList->Entries()[*at].id;
    return std::nullopt;
  }
  for (const TeamEntry& entry : TeamCatalogue) {
    if (entry.name == name) return entry.id;
  }
  return std::nullopt;
}

std::optional<TeamId> TeamIdForNameIgnoringCase(std::wstring_view name) {
  return IdOfFoldedName(FoldedName(name));
}

std::optional<TeamId> TeamIdForTypedName(std::wstring_view text) {
  text = WithoutBlanksAround(text);
  if (text.empty()) return std::nullopt;
  return TeamIdForNameIgnoringCase(text);
}

std::optional<std::wstring_view> TeamNameForId(TeamId id) {
  if (gList) {
    if (auto at = gList->FindId(id)) return gList->Entries()[*at].name;
    return std::nullopt;
  }
  for (const TeamEntry& entry : TeamCatalogue) {
    if (entry.id == id) return entry.name;
  }
  return std::nullopt;
}

std::optional<std::size_t> TeamIndexForText(std::wstring_view text) {
  // The eight are compared as text directly. With a list, the text is turned into an identifier
  // first, so that one step in the identifier index replaces a walk over perhaps thousands of
  // teams.
  if (!gList) {
    for (std::size_t i = 0; i < TeamCatalogue.size(); ++i) {
      if (TeamIdToText(TeamCatalogue[i].id) == text) return i;
    }
    return std::nullopt;
  }
  const auto id = IdOfText(text);
  if (!id) return std::nullopt;
  return gList->FindId(*id);
}

std::optional<std::wstring_view> TeamNameForText(std::wstring_view text) {
  const auto index = TeamIndexForText(text);
  if (!index) return std::nullopt;
  // The index fits because names and entries are in the same order with either source.
  return CatalogueNames()[*index];
}

}  // namespace brindlemark
