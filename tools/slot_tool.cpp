/*
 * Carries out one command line and leaves its text in two strings and its result in an exit
 * status. RunSlotTool settles usage errors, help and version first; for a command it loads the
 * team lists, puts them in use, and only then lets RunCommand pick the handler, so names are
 * looked up with the lists in place. The set command goes in stages (split the arguments, convert
 * the values, change the file), and a failure in one stage ends it before the next.
 */
#include "tools/slot_tool.h"

#include <array>
#include <optional>
#include <vector>

#include "basics/decimal_text.h"
#include "basics/licence.h"
#include "journal/journaled_change.h"
#include "slots/slot_block.h"
#include "teams/team_catalogue.h"
#include "teams/team_id.h"
#include "teams/team_list_file.h"
#include "tools/command_line.h"
#include "tools/journal_commands.h"
#include "tools/team_names.h"
#include "tools/text_encoding.h"
#include "tools/tool_output.h"

#ifndef BRINDLEMARK_VERSION
#error "BRINDLEMARK_VERSION must be defined by the build"
#endif

namespace brindlemark::tool {

namespace {

// One SLOT=VALUE argument, split but not converted. The slot is already counted from zero:
// "3=PORTO" gives slot 2 and value "PORTO".
struct Assignment {
  size_t slot = 0;  // 0 to 3
  std::wstring value;
};

// Gives the message for the first text that does not fit, or nullopt when all do. Assignments read
// before a bad text stay in the vector, so use it only after nullopt.
std::optional<std::wstring> ParseAssignments(std::span<const std::wstring> texts,
                                             std::vector<Assignment>& assignments) {
  std::array<bool, 4> named{};
  for (const std::wstring& text : texts) {
    // The first "=" splits, so a value may hold more of them: "2=A=B" is slot 2 with the value
    // "A=B".
    const size_t equals = text.find(L'=');
    if (equals == std::wstring::npos) {
      return L"\"" + text + L"\" is not SLOT=VALUE";
    }
    const std::wstring slot = text.substr(0, equals);
    // Exactly one character from 1 to 4: "=X" and "12" fail on length, "0" and "5" on range. This
    // also keeps the index below within 0 to 3.
    if (slot.size() != 1 || slot[0] < L'1' || slot[0] > L'4') {
      return L"slot \"" + slot + L"\" in \"" + text + L"\" is not 1, 2, 3 or 4";
    }
    const auto index = static_cast<size_t>(slot[0] - L'1');
    // Two values for one slot would leave it to the order which one lands in the game file.
    if (named[index]) return L"slot " + slot + L" is given more than once";
    named[index] = true;
    assignments.push_back({index, text.substr(equals + 1)});
  }
  return std::nullopt;
}

// "did you mean "A" or "B"?" for the names closest to a value that is none; empty for none.
std::wstring Suggestion(std::wstring_view value) {
  const auto names = ClosestTeamNames(value);
  std::wstring text;
  for (size_t i = 0; i < names.size(); ++i) {
    // Three names give: "A", "B" or "C". Testing for the first name before the last keeps a single
    // name from getting " or ".
    text += i == 0 ? L"; did you mean \"" : (i + 1 == names.size() ? L" or \"" : L", \"");
    text += names[i];
    text += L"\"";
  }
  return text.empty() ? text : text + L"?";
}

// A catalogue name first (in any case), else the text as Save converts it.
Expected<TeamId, std::wstring> ResolveValue(const Assignment& assignment,
                                            const ToolSettings& settings) {
  if (auto id = TeamIdForNameIgnoringCase(assignment.value)) return *id;
  auto converted = TeamIdFromText(assignment.value, settings.decimalSeparator);
  if (converted) return *converted;
  const std::wstring what = L"slot " + DecimalText(assignment.slot + 1) + L": \"" +
                            assignment.value + L"\" ";
  const std::wstring kind(DescribeFailure(converted.error()));
  // An overflow was read as a number, so no team names are suggested for it.
  if (converted.error() == TeamIdTextFailure::Overflow) {
    return Fail(what + L"is outside the team identifiers -32768 to 32767 (" + kind + L")");
  }
  return Fail(what + L"is neither a team name of \"" + std::wstring(kProgram) +
              L" teams\" nor a number (" + kind + L")" + Suggestion(assignment.value));
}

int Show(const Command& command, std::wstring& out, std::wstring& err) {
  const GamePath path = PathFromArgument(command.operands[0]);
  auto read = ReadSlotFile(path);
  // False because this is a read: the advice about missing write rights is left out.
  if (!read) return Error(err, kExitFileError, FileErrorText(read.error(), false));
  const ProgramCheck kind = KindOf(*read);
  // A file of another kind is still shown and the status stays kExitOk; the warning goes to err,
  // which keeps the JSON in out whole.
  if (const std::wstring warning = FileKindWarning(path, kind); !warning.empty()) {
    Note(err, L"warning: " + warning);
  }
  if (command.json) {
    out += L"{\"slots\":" + JsonSlots(read->block) + L"," + JsonKindFields(path, kind) + L"}\n";
  } else {
    PrintBlock(read->block, false, out);
  }
  return kExitOk;
}

int Set(const Command& command, std::wstring& out, std::wstring& err,
        const ToolSettings& settings) {
  std::vector<Assignment> assignments;
  // Operand 0 is the file, so at least one operand must be there; the rest are the assignments.
  const std::span<const std::wstring> texts(command.operands.begin() + 1,
                                            command.operands.end());
  if (auto usage = ParseAssignments(texts, assignments)) return Error(err, kExitUsage, *usage);

  // Every value is converted, and every failure reported, before the file is opened.
  std::vector<TeamId> ids;
  bool allConverted = true;
  for (const Assignment& assignment : assignments) {
    auto id = ResolveValue(assignment, settings);
    if (id) {
      ids.push_back(*id);
    } else {
      // The returned status is dropped so that the loop goes on to the remaining values.
      Error(err, kExitBadValue, id.error());
      allConverted = false;
    }
  }
  if (!allConverted) return kExitBadValue;

  SlotChanges changes;
  // ids matches assignments by position only because every value was converted; a failed one adds
  // no id and would shift those after it. Slots not named stay unset in changes.
  for (size_t i = 0; i < assignments.size(); ++i) changes[assignments[i].slot] = ids[i];
  const GamePath path = PathFromArgument(command.operands[0]);
  JournaledChange how;
  how.refuseOtherKinds = !command.force;
  how.maker = JournalRecord::Maker::kTool;
  auto done = ChangeSlotsJournaled(path, changes, SlotJournal::AtDefaultFolder(), how);
  if (!done) return FileFailure(err, done.error());
  // Passing changes, not the slots that differ, also lists a slot set to the value it already had.
  ReportChange(*done, changes, path, command.json, out, err);
  return kExitOk;
}

// The problems of one team list file, one note a line.
void TeamListNotes(std::wstring& err, const TeamListFileReport& file) {
  if (file.notRead) {
    Note(err, file.file + L": not read: " + *file.notRead);
    return;
  }
  for (const TeamLineProblem& problem : file.skipped) {
    Note(err, file.file + L": line " + DecimalText(problem.line) + L" skipped: " + problem.what);
  }
}

// teams: every team the tool knows; teams --check LIST: the teams of that one file after the
// built-in ones, and its problems.
int Teams(const Command& command, const LoadedTeamLists& loaded, std::wstring& out,
          std::wstring& err) {
  if (command.check) {
    const TeamListPath path = PathFromArgument(*command.check);
    TeamList list;
    TeamListFileReport report;
    report.file = PathForDisplay(path);
    auto bytes = ReadTeamListFile(path);
    if (!bytes) {
      report.notRead = bytes.error().kind == TeamFileFailure::Kind::kMissing
                           ? std::wstring(L"there is no such file")
                           : bytes.error().what;
    } else {
      report = AddTeamListText(list, report.file, ParseTeamListText(*bytes));
    }
    // Skips the built-in teams at the front of the list. If the file could not be read nothing
    // follows them, and the JSON is "[]".
    PrintTeams(list.Entries().subspan(TeamCatalogue.size()), &list, command.json, out);
    TeamListNotes(err, report);
    return report.HasProblems() ? kExitListProblems : kExitOk;
  }
  if (loaded.placeProblem) {
    Note(err, L"no team list was read from the settings folder: " + *loaded.placeProblem);
  }
  // Problems in these lists are only noted; unlike with --check, the status stays kExitOk.
  for (const TeamListFileReport& file : loaded.files) TeamListNotes(err, file);
  PrintTeams(CatalogueEntries(), nullptr, command.json, out);
  return kExitOk;
}

int RunCommand(const Command& command, const LoadedTeamLists& loaded, std::wstring& out,
               std::wstring& err, const ToolSettings& settings) {
  if (command.name == L"show") return Show(command, out, err);
  if (command.name == L"set") return Set(command, out, err, settings);
  if (command.name == L"undo") return Undo(command, out, err);
  if (command.name == L"restore") return Restore(command, out, err);
  if (command.name == L"history") return History(command, out, err);
  // Any name not tested above ends up here, so a new command needs its own line before this one.
  return Teams(command, loaded, out, err);
}

}  // namespace

int RunSlotTool(std::span<const std::wstring> args, std::wstring& out, std::wstring& err,
                const ToolSettings& settings) {
  const Parsed parsed = Parse(args);
  int status = kExitOk;
  if (!parsed.usageError.empty()) {
    status = Error(err, kExitUsage, parsed.usageError);
  } else if (parsed.help) {
    out += HelpText();
  } else if (parsed.version) {
    out += std::wstring(kProgram) + L" " BRINDLEMARK_VERSION L"\n";
    out += std::wstring(kCopyright) + L"\n";
    out += L"Licence: " + std::wstring(kLicenceName) + L" (" + std::wstring(kLicenceWhere) + L")\n";
  } else {
    // The names of every command are those of the team lists, read afresh for each run.
    LoadedTeamLists loaded = LoadTeamLists(TeamListFiles());
    // The list is moved out, so loaded.list must not be read afterwards; Teams uses only
    // placeProblem and files.
    UseTeamList(std::move(loaded.list));
    status = RunCommand(parsed.command, loaded, out, err, settings);
  }
  return status;
}

}  // namespace brindlemark::tool
