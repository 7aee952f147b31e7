/*
 * Builds one TeamList out of the team list files and puts into words what went wrong on the way.
 * LoadTeamLists reads and parses each path in turn and passes the result to AddTeamListText, which
 * adds the teams and returns a report for that file. The order of the paths matters, since a team
 * that clashes with an earlier one is refused. TeamListStartupReport later makes the message from
 * the reports alone, without needing the list.
 */
#include "teams/team_list_file.h"

#include "basics/decimal_text.h"
#include "basics/joined_text.h"

namespace brindlemark {

namespace {

constexpr std::size_t kLinesShownAtStart = 5;

// "192 FC PORTO (built-in)", "(line 3)" in the same file, "(line 3 of ...)" in another.
std::wstring Listed(const TeamList& list, std::size_t entry, std::size_t file) {
  const TeamListEntry& team = list.Entries()[entry];
  std::wstring where;
  if (team.origin.file == 0) {
    where = L"built-in";
  } else if (team.origin.file == file) {
    where = Joined({L"line ", DecimalDigits(team.origin.line)});
  } else {
    where = Joined({L"line ", DecimalDigits(team.origin.line), L" of ",
                    ShownText(list.FileName(team.origin.file))});
  }
  return Joined({TeamIdToText(team.id), L" ", team.name, L" (", where, L")"});
}

}  // namespace

TeamListFileReport AddTeamListText(TeamList& list, std::wstring shownName,
                                   const TeamListText& text) {
  TeamListFileReport report;
  report.file = shownName;
  // Tested before AddFile, so a text that was not read takes no file number in the list.
  if (text.notRead) {
    report.notRead = text.notRead;
    return report;
  }
  const std::size_t file = list.AddFile(std::move(shownName));
  // Bad lines and clashes, each in its place among the lines.
  auto problem = text.problems.begin();
  for (const TeamLine& team : text.teams) {
    while (problem != text.problems.end() && problem->line < team.line) {
      report.skipped.push_back(TeamLineProblem(*problem++));
    }
    const TeamAdded added = list.Add(team.id, team.name, TeamOrigin{file, team.line});
    using Outcome = TeamAdded::Outcome;
    // A kRepeated team falls through all three branches: the same team in two files is neither
    // counted nor reported.
    if (added.outcome == Outcome::kAdded) {
      ++report.teamsAdded;
    } else if (added.outcome == Outcome::kIdentifierListed) {
      // The message is worded now, while the list is at hand, so the report stays usable if
      // LoadTeamLists drops the list.
      report.skipped.push_back({team.line, Joined({L"identifier ", TeamIdToText(team.id),
                                                   L" is listed already: ",
                                                   Listed(list, added.listed, file)})});
    } else if (added.outcome == Outcome::kNameListed) {
      report.skipped.push_back({team.line, Joined({L"the name \"", team.name,
                                                   L"\" is listed already: ",
                                                   Listed(list, added.listed, file)})});
    }
  }
  // One at a time, as above: one way of adding a problem is built, not three.
  while (problem != text.problems.end()) report.skipped.push_back(TeamLineProblem(*problem++));
  return report;
}

LoadedTeamLists LoadTeamLists(const TeamListPlaces& places) {
  LoadedTeamLists loaded;
  loaded.placeProblem = places.problem;
  std::unique_ptr<TeamList> list;
  for (const TeamListPath& path : places.files) {
    auto bytes = ReadTeamListFile(path);
    // A missing file leaves no report at all, while one that exists but cannot be read gets a
    // report below.
    if (!bytes && bytes.error().kind == TeamFileFailure::Kind::kMissing) continue;
    // Made at the first file that is not missing and then shared by the later ones, so that
    // clashes between files are found too.
    if (!list) list = std::make_unique<TeamList>();
    std::wstring shown = PathForDisplay(path);
    if (!bytes) {
      TeamListFileReport report;
      report.file = std::move(shown);
      report.notRead = bytes.error().what;
      loaded.files.push_back(std::move(report));
      continue;
    }
    loaded.files.push_back(AddTeamListText(*list, std::move(shown), ParseTeamListText(*bytes)));
  }
  // A new TeamList already holds the built-in teams, so a size of eight means that no file added
  // any. The list is then dropped and loaded.list stays null, but the reports are kept.
  if (list && list->Entries().size() > TeamCatalogue.size()) loaded.list = std::move(list);
  return loaded;
}

std::wstring TeamListStartupReport(const LoadedTeamLists& loaded) {
  std::wstring text;
  // Puts a blank line between paragraphs but none before the first, whichever part happens to come
  // first.
  auto paragraph = [&text] {
    if (!text.empty()) text += L"\n\n";
  };
  if (loaded.placeProblem) {
    paragraph();
    AppendJoined(text, {L"No team list was read from the settings folder: ", *loaded.placeProblem,
                        L"."});
  }
  for (const TeamListFileReport& file : loaded.files) {
    if (file.notRead) {
      paragraph();
      AppendJoined(text, {L"The team list \"", ShownText(file.file), L"\" was not read: ",
                          *file.notRead, L"."});
      continue;
    }
    // A file read without trouble adds nothing, so the text stays empty when there is nothing to
    // tell.
    if (file.skipped.empty()) continue;
    paragraph();
    AppendJoined(text, {L"Some lines of the team list \"", ShownText(file.file),
                        L"\" were skipped:"});
    for (std::size_t i = 0; i < file.skipped.size() && i < kLinesShownAtStart; ++i) {
      AppendJoined(text, {L"\nline ", DecimalDigits(file.skipped[i].line), L": ",
                          file.skipped[i].what});
    }
    // With seven skipped lines, five are shown and the rest become "(and 2 more lines"; with six
    // it is "1 more line".
    if (file.skipped.size() > kLinesShownAtStart) {
      const std::size_t more = file.skipped.size() - kLinesShownAtStart;
      AppendJoined(text, {L"\n(and ", DecimalDigits(more), more == 1 ? L" more line" : L" more lines",
                          L": brindlemark-slots teams --check lists them all)"});
    }
    text += L"\nThe other teams were read.";
  }
  return text;
}

}  // namespace brindlemark
