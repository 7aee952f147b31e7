// Any bytes as a team list file: the reader never fails, and what it gives holds to the file's
// rules whatever the bytes: names of 1 to 64 characters without a control or bidirectional
// control, lines in order and within the file, at most 4096 teams, nothing when the file is
// refused whole; merged after the built-in teams, no identifier or name (letter case ignored)
// is listed twice and the built-in teams stay first, as they are.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <span>
#include <string>

#include "basics/display_text.h"
#include "teams/team_list_file.h"
#include "teams/team_name_case.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace brindlemark;
  const std::span<const std::uint8_t> bytes(data, size);
  const TeamListText text = ParseTeamListText(bytes);
  size_t lines = 1;
  for (std::uint8_t b : bytes) lines += (b == '\n' || b == '\r') ? 1 : 0;
  if (text.notRead) Check(text.teams.empty() && text.problems.empty());
  Check(text.teams.size() + text.problems.size() <= kTeamListMaxTeams);
  size_t previous = 0;
  for (const TeamLine& team : text.teams) {
    Check(team.line > previous && team.line <= lines);
    previous = team.line;
    Check(!team.name.empty() && team.name.size() <= 2 * kTeamNameMaxCharacters);
    Check(team.name.front() != L' ' && team.name.back() != L' ');
    for (wchar_t c : team.name) {
      const auto code = static_cast<std::uint32_t>(c);
      Check(!ShowsEscaped(code) || (sizeof(wchar_t) == 2 && code >= 0xD800 && code <= 0xDFFF));
    }
  }
  for (const TeamLineProblem& problem : text.problems) {
    Check(problem.line >= 1 && problem.line <= lines && !problem.what.empty());
  }

  TeamList list;
  const TeamListFileReport report = AddTeamListText(list, L"teams.txt", text);
  Check(report.teamsAdded + report.skipped.size() <= text.teams.size() + text.problems.size());
  const auto entries = list.Entries();
  Check(entries.size() == TeamCatalogue.size() + report.teamsAdded);
  std::set<TeamId> ids;
  std::set<std::wstring> names;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i < TeamCatalogue.size()) {
      Check(entries[i].id == TeamCatalogue[i].id && entries[i].name == TeamCatalogue[i].name);
    }
    Check(ids.insert(entries[i].id).second);
    Check(names.insert(FoldedName(entries[i].name)).second);
  }
  return 0;
}
