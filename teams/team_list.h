// The teams the program names: the eight built-in teams first, in their order, then the teams
// of the player's team lists, each in the order of its file. An identifier or a name (letter
// case ignored, teams/team_name_case.h) is listed once: a later team that repeats one is not
// added, so the built-in teams always keep theirs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "teams/team_catalogue.h"

namespace brindlemark {

// Where a team comes from: built in (file 0), or line `line` of team list file `file` (1 and
// up: TeamList::FileName).
struct TeamOrigin {
  std::size_t file = 0;
  std::size_t line = 0;
};

struct TeamListEntry {
  std::wstring_view name;
  TeamId id = 0;
  TeamOrigin origin;
};

// The built-in teams as entries of a list, for the lookups while no team list is in use.
inline constexpr std::array<TeamListEntry, TeamCatalogue.size()> kBuiltInEntries = [] {
  std::array<TeamListEntry, TeamCatalogue.size()> entries{};
  for (std::size_t i = 0; i < TeamCatalogue.size(); ++i) {
    entries[i] = TeamListEntry{TeamCatalogue[i].name, TeamCatalogue[i].id, TeamOrigin{}};
  }
  return entries;
}();

// What became of a team given to TeamList::Add.
struct TeamAdded {
  enum class Outcome {
    kAdded,
    kRepeated,          // the very team (identifier and name, letter for letter) is listed
    kIdentifierListed,  // another team has this identifier
    kNameListed,        // another team has this name, letter case ignored
  };
  Outcome outcome = Outcome::kAdded;
  std::size_t listed = 0;  // the entry that has it, for all but kAdded
};

class TeamList {
 public:
  TeamList();  // the built-in teams alone
  // The views it hands out point into the list itself: it stays where it was made.
  TeamList(const TeamList&) = delete;
  TeamList& operator=(const TeamList&) = delete;

  // A team list file whose teams follow: its name as messages show it. Returns its number for
  // TeamOrigin::file.
  std::size_t AddFile(std::wstring shownName);
  std::wstring_view FileName(std::size_t file) const;

  TeamAdded Add(TeamId id, std::wstring_view name, TeamOrigin origin);

  std::span<const TeamListEntry> Entries() const { return entries_; }
  std::span<const std::wstring_view> Names() const { return names_; }
  std::optional<std::size_t> FindId(TeamId id) const;
  // The entry whose name folds to `folded` (FoldedName).
  std::optional<std::size_t> FindFoldedName(std::wstring_view folded) const;

 private:
  // The slot of the name-index table where `folded` is, or the empty one where it would go.
  std::size_t NameSlot(std::wstring_view folded) const;
  void GrowNameIndex();

  std::vector<TeamListEntry> entries_;
  std::vector<std::wstring_view> names_;
  std::vector<std::unique_ptr<wchar_t[]>> storage_;  // the file teams' names, never moved
  std::vector<std::wstring> files_;
  // Entry + 1 for each identifier (0: none), and an open-addressing table of entry + 1 by
  // folded name (0: an empty slot), kept at most half full: plain arrays, for thousands of
  // teams at the cost of a few lines of code.
  std::vector<std::uint32_t> byId_;
  std::vector<std::uint32_t> byFoldedName_;
};

}  // namespace brindlemark
