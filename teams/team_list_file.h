// The player's team lists: teams.txt in the program's folder, then teams.txt in the user's
// settings folder, read once at start into the list every lookup uses (teams/team_catalogue.h).
// A missing file is the usual case and no problem; anything else that keeps a file or a line
// from being read is reported, and the rest is read all the same. Nothing here ever writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "basics/expected.h"
#include "basics/system_path.h"
#include "teams/team_list.h"
#include "teams/team_list_text.h"

namespace brindlemark {

// A team list's path, as the platform's file calls take it (basics/system_path.h).
using TeamListPath = SystemPath;

// Names the user's settings folder itself, on every system: a test's own folder (Wine sets
// APPDATA from its prefix whatever the caller's environment says), a copy on a stick.
inline constexpr char kSettingsFolderVariable[] = "BRINDLEMARK_SETTINGS_FOLDER";
inline constexpr char kTeamListFileName[] = "teams.txt";

// Where team lists are read from, in order: the program's folder, then the user's settings
// folder (%APPDATA%\Brindlemark on Windows; $XDG_CONFIG_HOME/brindlemark, or
// ~/.config/brindlemark when that is not an absolute path, elsewhere; or
// BRINDLEMARK_SETTINGS_FOLDER). `problem` says why a place was left out (a variable that
// names no absolute folder).
struct TeamListPlaces {
  std::vector<TeamListPath> files;
  std::optional<std::wstring> problem;
};
TeamListPlaces TeamListFiles();

struct TeamFileFailure {
  enum class Kind { kMissing, kNotRead };
  Kind kind = Kind::kNotRead;
  std::wstring what;  // kNotRead: "it is a folder", "it cannot be read (the system says: ...)"
};

// The whole file, at most kTeamListMaxBytes. What the path names is asked before it is opened:
// a folder, FIFO, socket or device is refused without opening it (opening a FIFO would wait
// for a writer, or let go the one waiting), and so is a file too large.
Expected<std::vector<std::uint8_t>, TeamFileFailure> ReadTeamListFile(const TeamListPath& path);

// What became of one file: not read at all, or its lines skipped (bad ones and clashes with
// teams listed before, in line order).
struct TeamListFileReport {
  std::wstring file;  // as messages show it
  std::optional<std::wstring> notRead;
  std::vector<TeamLineProblem> skipped;
  std::size_t teamsAdded = 0;
  bool HasProblems() const { return notRead.has_value() || !skipped.empty(); }
};

// Adds the teams of one file's text to `list`, after those listed before.
TeamListFileReport AddTeamListText(TeamList& list, std::wstring shownName,
                                   const TeamListText& text);

struct LoadedTeamLists {
  std::unique_ptr<TeamList> list;  // null when no file added a team: the built-in teams alone
  std::vector<TeamListFileReport> files;  // every file that exists, in order
  std::optional<std::wstring> placeProblem;  // TeamListPlaces::problem
};
LoadedTeamLists LoadTeamLists(const TeamListPlaces& places);

// The editor's one message at start: for each file with problems, its name and its first five
// skipped lines by number with what is wrong, then "The other teams were read."; or why a
// file was not read. Empty when there is nothing to say.
std::wstring TeamListStartupReport(const LoadedTeamLists& loaded);

}  // namespace brindlemark
