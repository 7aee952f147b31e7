#include "tools/slot_tool.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "basics/decimal_text.h"
#include "basics/display_text.h"
#include "basics/licence.h"
#include "basics/local_time.h"
#include "journal/journaled_change.h"
#include "slots/slot_block.h"
#include "slots/system_error.h"
#include "teams/team_catalogue.h"
#include "teams/team_id.h"
#include "teams/team_list_file.h"
#include "tools/team_names.h"
#include "tools/text_encoding.h"

#ifndef BRINDLEMARK_VERSION
#error "BRINDLEMARK_VERSION must be defined by the build"
#endif

namespace brindlemark::tool {

namespace {

constexpr std::wstring_view kProgram = L"brindlemark-slots";

constexpr std::wstring_view kHelp =
    L"Usage: brindlemark-slots show FILE [--json]\n"
    L"       brindlemark-slots set FILE SLOT=VALUE... [--force] [--json]\n"
    L"       brindlemark-slots undo FILE [--force] [--json]\n"
    L"       brindlemark-slots restore FILE ID [--force] [--json]\n"
    L"       brindlemark-slots history FILE [--utc] [--json]\n"
    L"       brindlemark-slots teams [--check LIST] [--json]\n"
    L"       brindlemark-slots -h | --help | --version\n"
    L"\n"
    L"Reads and sets the four team slots of the game executable, in place.\n"
    L"\n"
    L"  show   prints the four slots, one a line: slot number, team identifier and, for a team\n"
    L"         the teams know, its name (separated by tabs).\n"
    L"  set    sets slots 1 to 4 and prints each slot it set as old -> new: slot number, old\n"
    L"         identifier and name, \"->\", new identifier and name (separated by tabs; a\n"
    L"         name is empty for an identifier that is no team the tool knows). VALUE is a\n"
    L"         team name as \"teams\" lists it, in any case (\"santos\" is SANTOS), or an\n"
    L"         identifier from -32768 to 32767 (a fraction, with the locale's decimal\n"
    L"         separator, rounds to the nearest, halves to even); for a name it does not\n"
    L"         know, it suggests the closest ones.\n"
    L"         Slots not named keep their values: the slots are read and written under one\n"
    L"         open, with other writers kept out meanwhile. Every VALUE is checked before the\n"
    L"         file is opened; the file is never created or grown, and the 8 bytes of the\n"
    L"         slots are the only ones written.\n"
    L"  undo   puts back the slots that the last change of FILE (a set, an undo, or a Save\n"
    L"         of the editor) found, and prints each slot it changed as set does; a second\n"
    L"         undo redoes. It refuses when the slots are no longer what that change wrote,\n"
    L"         or another file is at the path.\n"
    L"  restore puts back the slots as they were before the change ID of FILE (an id that\n"
    L"         history prints), and prints each slot it changed as set does; undo undoes it.\n"
    L"         It refuses as undo does, and when ID is no change of FILE.\n"
    L"  history prints the changes of FILE that the journal holds, newest first: local\n"
    L"         time with its offset from UTC (with --utc, the journal's UTC time), \"write\",\n"
    L"         \"undo\", \"redo\" (an undo of an undo) or \"restore\", \"complete\" or\n"
    L"         \"incomplete\" (never read back), the record's id and what made it (\"editor\",\n"
    L"         \"tool\" or \"unknown\"), and \"original\" for the journal's first change of\n"
    L"         FILE (before it, the original values); then one line for each slot it\n"
    L"         changed, old -> new as set prints.\n"
    L"  teams  prints every team in order: identifier, name and where it comes from\n"
    L"         (\"built-in\", or the team list file and its line); the problems of the team\n"
    L"         lists go to stderr. The built-in teams come first, then those of teams.txt in\n"
    L"         the program's folder, then those of teams.txt in the settings folder (on Linux\n"
    L"         $XDG_CONFIG_HOME/brindlemark, by default ~/.config/brindlemark; on Windows\n"
    L"         %APPDATA%\\Brindlemark; BRINDLEMARK_SETTINGS_FOLDER names another folder).\n"
    L"         A team list holds one team a line, the identifier then the name.\n"
    L"  --check LIST  teams checks the team list file LIST instead: prints its teams, its\n"
    L"         problems on stderr, and exits with status 1 when it has any.\n"
    L"  FILE   is always the name of a file, \"-\" included (never standard input); an empty\n"
    L"         FILE is a usage error.\n"
    L"  --force  set, undo and restore also change a file that is not a Windows program\n"
    L"         with the slots in its data (show warns of such a file, the others refuse it).\n"
    L"  --json one JSON object for show, set, undo, restore and history, a JSON array for\n"
    L"         teams; the object of set, undo and restore holds \"slots\" (all four, as show)\n"
    L"         and \"changes\"; a record of history holds its UTC \"time\" and \"local\" time.\n"
    L"  --     ends the options, for a FILE whose name starts with \"-\".\n"
    L"\n"
    L"Every set and undo is recorded in the journal before the file is written (on Linux\n"
    L"$XDG_STATE_HOME/brindlemark, by default ~/.local/state/brindlemark; on Windows\n"
    L"%LOCALAPPDATA%\\Brindlemark; BRINDLEMARK_JOURNAL_FOLDER names another folder). When it\n"
    L"cannot be written, the change is made all the same and stderr says why it cannot be\n"
    L"undone.\n"
    L"\n"
    L"Exit status: 0 done, 1 the output could not be written, 2 usage error,\n"
    L"3 a VALUE that does not convert, 4 the file cannot be read or written,\n"
    L"5 refused: not the game's kind of file (without --force), nothing to undo, or no\n"
    L"such change to restore;\n"
    L"teams --check exits with 1 when the team list has problems.\n";

struct Command {
  std::wstring name;
  std::vector<std::wstring> operands;  // after the command name
  bool json = false;
  bool force = false;
  bool utc = false;                   // history --utc
  std::optional<std::wstring> check;  // teams --check LIST
};

// What went wrong with the command line; empty when it parsed.
struct Parsed {
  Command command;
  bool help = false;
  bool version = false;
  std::wstring usageError;
};

Parsed Parse(std::span<const std::wstring> args) {
  Parsed parsed;
  std::vector<std::wstring> positional;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::wstring& arg = args[i];
    if (!optionsEnded && arg == L"--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg.size() > 1 && arg.front() == L'-') {
      if (arg == L"--check") {
        if (i + 1 < args.size()) {
          parsed.command.check = args[++i];
        } else if (parsed.usageError.empty()) {
          parsed.usageError = L"--check needs the team list file to check";
        }
      } else if (arg == L"--json") {
        parsed.command.json = true;
      } else if (arg == L"--force") {
        parsed.command.force = true;
      } else if (arg == L"--utc") {
        parsed.command.utc = true;
      } else if (arg == L"--help" || arg == L"-h") {
        parsed.help = true;
      } else if (arg == L"--version") {
        parsed.version = true;
      } else if (parsed.usageError.empty()) {
        parsed.usageError = L"unknown option \"" + arg + L"\"";
      }
    } else {
      positional.push_back(arg);
    }
  }
  if (!parsed.usageError.empty() || parsed.help || parsed.version) return parsed;
  if (positional.empty()) {
    parsed.usageError = L"no command given (show, set, undo, restore, history or teams)";
    return parsed;
  }
  parsed.command.name = positional.front();
  parsed.command.operands.assign(positional.begin() + 1, positional.end());
  const auto& name = parsed.command.name;
  const size_t count = parsed.command.operands.size();
  if (name == L"show" || name == L"undo" || name == L"history") {
    if (count != 1) parsed.usageError = name + L" needs exactly one FILE";
  } else if (name == L"restore") {
    if (count != 2) parsed.usageError = L"restore needs a FILE and the ID of one of its changes";
  } else if (name == L"set") {
    if (count == 0) {
      parsed.usageError = L"set needs a FILE and at least one SLOT=VALUE";
    } else if (count == 1) {
      parsed.usageError = L"set needs at least one SLOT=VALUE after the FILE";
    }
  } else if (name == L"teams") {
    if (count != 0) parsed.usageError = L"teams takes no FILE or other argument";
  } else {
    parsed.usageError =
        L"unknown command \"" + name + L"\" (show, set, undo, restore, history or teams)";
  }
  if (parsed.usageError.empty() && parsed.command.force && name != L"set" && name != L"undo" &&
      name != L"restore") {
    parsed.usageError = L"--force is for set, undo and restore only";
  }
  if (parsed.usageError.empty() && parsed.command.utc && name != L"history") {
    parsed.usageError = L"--utc is for history only";
  }
  if (parsed.usageError.empty() && parsed.command.check && name != L"teams") {
    parsed.usageError = L"--check is for teams only";
  }
  if (parsed.usageError.empty() && parsed.command.check && parsed.command.check->empty()) {
    parsed.usageError = L"the team list file after --check is empty";
  }
  // An empty text names no file: a slip of the caller (an unset variable), not a missing file.
  if (parsed.usageError.empty() && name != L"teams" && parsed.command.operands.front().empty()) {
    parsed.usageError = L"FILE is empty: " + name + L" needs the name of the game's executable";
  }
  return parsed;
}

struct Assignment {
  size_t slot = 0;  // 0 to 3
  std::wstring value;
};

std::optional<std::wstring> ParseAssignments(std::span<const std::wstring> texts,
                                             std::vector<Assignment>& assignments) {
  std::array<bool, 4> named{};
  for (const std::wstring& text : texts) {
    const size_t equals = text.find(L'=');
    if (equals == std::wstring::npos) {
      return L"\"" + text + L"\" is not SLOT=VALUE";
    }
    const std::wstring slot = text.substr(0, equals);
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
  if (converted.error() == TeamIdTextFailure::Overflow) {
    return Fail(what + L"is outside the team identifiers -32768 to 32767 (" + kind + L")");
  }
  return Fail(what + L"is neither a team name of \"" + std::wstring(kProgram) +
              L" teams\" nor a number (" + kind + L")" + Suggestion(assignment.value));
}

std::optional<std::wstring_view> NameOf(TeamId id) { return TeamNameForId(id); }

// "id":100,"name":"MANCHESTER UNITED" (name null for an identifier of no team).
std::wstring JsonTeamFields(TeamId id) {
  const auto name = NameOf(id);
  return L"\"id\":" + TeamIdToText(id) + L",\"name\":" +
         (name ? JsonString(*name) : std::wstring(L"null"));
}

std::wstring JsonSlots(const SlotBlock& block) {
  std::wstring out = L"[";
  for (size_t i = 0; i < block.slots.size(); ++i) {
    out += i == 0 ? L"" : L",";
    out += L"{\"slot\":" + DecimalText(i + 1) + L"," + JsonTeamFields(block.slots[i]) + L"}";
  }
  return out + L"]";
}

void PrintBlock(const SlotBlock& block, bool json, std::wstring& out) {
  if (json) {
    out += L"{\"slots\":" + JsonSlots(block) + L"}\n";
    return;
  }
  for (size_t i = 0; i < block.slots.size(); ++i) {
    out += DecimalText(i + 1) + L'\t' + TeamIdToText(block.slots[i]);
    if (auto name = NameOf(block.slots[i])) {
      out += L'\t';
      out += *name;
    }
    out += L'\n';
  }
}

// Each slot that set named, as old -> new. The arrow is ASCII: it shows on every console and
// code page, where U+2192 would come out as "?" or as mojibake on some of them.
void PrintChanges(const SlotBlock& before, const SlotBlock& after, const SlotChanges& changes,
                  bool json, std::wstring& out) {
  if (json) {
    out += L"{\"slots\":" + JsonSlots(after) + L",\"changes\":[";
    bool first = true;
    for (size_t i = 0; i < changes.size(); ++i) {
      if (!changes[i]) continue;
      out += first ? L"" : L",";
      first = false;
      out += L"{\"slot\":" + DecimalText(i + 1) + L",\"old\":{" +
             JsonTeamFields(before.slots[i]) + L"},\"new\":{" + JsonTeamFields(after.slots[i]) +
             L"}}";
    }
    out += L"]}\n";
    return;
  }
  auto team = [](TeamId id) {
    return TeamIdToText(id) + L'\t' + std::wstring(NameOf(id).value_or(L""));
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    if (!changes[i]) continue;
    out += DecimalText(i + 1) + L'\t' + team(before.slots[i]) + L"\t->\t" + team(after.slots[i]) +
           L'\n';
  }
}

// Every team of `entries` in order with where it comes from: "built-in", or the file and line.
void PrintTeams(std::span<const TeamListEntry> entries, const TeamList* files, bool json,
                std::wstring& out) {
  auto fileOf = [&](const TeamListEntry& team) {
    return files != nullptr ? files->FileName(team.origin.file)
                            : CatalogueFileName(team.origin.file);
  };
  if (json) {
    out += L"[";
    for (size_t i = 0; i < entries.size(); ++i) {
      const TeamListEntry& team = entries[i];
      out += i == 0 ? L"" : L",";
      out += L"{\"id\":" + TeamIdToText(team.id) + L",\"name\":" + JsonString(team.name) +
             L",\"file\":" +
             (team.origin.file == 0 ? std::wstring(L"null") : JsonString(fileOf(team))) +
             L",\"line\":" +
             (team.origin.file == 0 ? std::wstring(L"null") : DecimalText(team.origin.line)) + L"}";
    }
    out += L"]\n";
    return;
  }
  for (const TeamListEntry& team : entries) {
    out += TeamIdToText(team.id) + L'\t';
    out += team.name;
    if (team.origin.file == 0) {
      out += L"\tbuilt-in\n";
    } else {
      out += L'\t' + ShownText(fileOf(team)) + L':' + DecimalText(team.origin.line) + L'\n';
    }
  }
}

int Error(std::wstring& err, int status, const std::wstring& message) {
  // Messages quote paths and values as given: none of them may drive the terminal.
  err += std::wstring(kProgram) + L": " + EscapeControlCharacters(message) + L'\n';
  if (status == kExitUsage) err += L"Try \"" + std::wstring(kProgram) + L" --help\".\n";
  return status;
}

// A file error with the way out, as the editor words it, where there is one.
std::wstring FileErrorText(const FileError& error, bool writing) {
  using Cause = FileError::Cause;
  std::wstring advice;
  switch (error.cause) {
    case Cause::kHeld:
      advice = L"Close the game, or the program that holds the file, and try again.";
      break;
    case Cause::kLocked:
      // The game takes no byte-range lock: whoever holds it is another program.
      advice = L"Try again once the program that holds its lock has finished.";
      break;
    case Cause::kRefused:
      if (!writing) break;
#if defined(_WIN32)
      advice = RunsUnderWine()
                   ? L"Under Wine this refusal comes from Linux: the file, or the drive or mount "
                     L"it lies on, is not writable for your user. Copy the file somewhere "
                     L"writable, change the copy and copy it back."
                   : L"A game under Program Files, or a file marked read-only, can only be "
                     L"changed with more rights: run the command from a prompt started with "
                     L"\"Run as administrator\" (or clear the file's read-only mark).";
#endif
      break;
    case Cause::kReadOnlyMedium:
      advice = L"Copy the file somewhere writable, change the copy and copy it back.";
      break;
    case Cause::kReplaced:
    case Cause::kSlotsChanged:
    case Cause::kWrittenToReplaced:
      advice = L"\"" + std::wstring(kProgram) + L" show FILE\" shows the file as it is now.";
      break;
    case Cause::kNotTheGame:
      advice = L"--force writes them all the same.";
      break;
    default: break;
  }
  return advice.empty() ? error.message : error.message + L" " + advice;
}

// A note on stderr that does not change the exit status: a warning, or why a change that was
// made cannot be undone.
void Note(std::wstring& err, const std::wstring& message) {
  err += std::wstring(kProgram) + L": " + EscapeControlCharacters(message) + L'\n';
}

std::wstring Sentence(std::wstring text) {
  if (!text.empty() && text.back() != L'.') text.push_back(L'.');
  return text;
}

// The journal's failure, as the end of "this change cannot be undone".
void NotJournaledNote(std::wstring& err, const std::optional<JournalFailure>& failure) {
  if (!failure) return;
  Note(err, L"this change cannot be undone: it could not be recorded in the journal. " +
                Sentence(failure->message));
}

// "kind":"windows-program","warning":null
std::wstring JsonKindFields(const GamePath& path, const ProgramCheck& check) {
  const std::wstring warning = FileKindWarning(path, check);
  const std::string_view name = ProgramKindName(check.kind);
  return L"\"kind\":\"" + std::wstring(name.begin(), name.end()) + L"\",\"warning\":" +
         (warning.empty() ? std::wstring(L"null") : JsonString(warning));
}

int Show(const Command& command, std::wstring& out, std::wstring& err) {
  const GamePath path = PathFromArgument(command.operands[0]);
  auto read = ReadSlotFile(path);
  if (!read) return Error(err, kExitFileError, FileErrorText(read.error(), false));
  const ProgramCheck kind = KindOf(*read);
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

// The slots a change set, or that differ between before and after.
SlotChanges Differing(const SlotBlock& before, const SlotBlock& after) {
  SlotChanges changes;
  for (size_t i = 0; i < changes.size(); ++i) {
    if (before.slots[i] != after.slots[i]) changes[i] = after.slots[i];
  }
  return changes;
}

// What set and undo have in common once the file is changed.
void ReportChange(const ChangeDone& done, const SlotChanges& shown, const GamePath& path,
                  bool json, std::wstring& out, std::wstring& err) {
  if (const std::wstring warning = FileKindWarning(path, done.kind, FileKindMoment::kChanged);
      !warning.empty()) {
    Note(err, L"warning: " + warning);
  }
  NotJournaledNote(err, done.notJournaled);
  PrintChanges(done.before, done.after, shown, json, out);
}

int FileFailure(std::wstring& err, const FileError& error) {
  const int status = error.cause == FileError::Cause::kNotTheGame ? kExitRefused : kExitFileError;
  Error(err, status, FileErrorText(error, true));
  if (error.mayBeWritten) {
    err += L"\"" + std::wstring(kProgram) + L" show FILE\" shows what the file holds now.\n";
  }
  return status;
}

int Set(const Command& command, std::wstring& out, std::wstring& err,
        const ToolSettings& settings) {
  std::vector<Assignment> assignments;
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
      Error(err, kExitBadValue, id.error());
      allConverted = false;
    }
  }
  if (!allConverted) return kExitBadValue;

  SlotChanges changes;
  for (size_t i = 0; i < assignments.size(); ++i) changes[assignments[i].slot] = ids[i];
  const GamePath path = PathFromArgument(command.operands[0]);
  JournaledChange how;
  how.refuseOtherKinds = !command.force;
  how.maker = JournalRecord::Maker::kTool;
  auto done = ChangeSlotsJournaled(path, changes, SlotJournal::AtDefaultFolder(), how);
  if (!done) return FileFailure(err, done.error());
  ReportChange(*done, changes, path, command.json, out, err);
  return kExitOk;
}

// What the journal's reader skipped, one note a line: the records it could read are used.
void DamageNotes(std::wstring& err, const std::vector<JournalDamage>& damage) {
  for (const JournalDamage& each : damage) Note(err, L"journal: skipped " + each.Text());
}

int Undo(const Command& command, std::wstring& out, std::wstring& err) {
  const GamePath path = PathFromArgument(command.operands[0]);
  auto journal = SlotJournal::AtDefaultFolder();
  if (!journal) {
    return Error(err, kExitFileError, L"nothing can be undone without the journal: " +
                                          Sentence(journal.error().message));
  }
  auto done = UndoLastChange(path, *journal, std::nullopt, !command.force, {},
                             JournalRecord::Maker::kTool);
  if (!done) {
    if (done.error().refusal) return Error(err, kExitRefused, done.error().message);
    if (done.error().file) return FileFailure(err, *done.error().file);
    return Error(err, kExitFileError, done.error().message);
  }
  DamageNotes(err, done->damage);
  const ChangeDone& change = done->change;
  ReportChange(change, Differing(change.before, change.after), path, command.json, out, err);
  return kExitOk;
}

// An ID as the journal writes them (ASCII); any other character cannot be one of its ids.
std::string RecordIdText(std::wstring_view text) {
  std::string id;
  for (wchar_t c : text) id.push_back(c > 0 && c < 0x7F ? static_cast<char>(c) : '?');
  return id;
}

int Restore(const Command& command, std::wstring& out, std::wstring& err) {
  const GamePath path = PathFromArgument(command.operands[0]);
  auto journal = SlotJournal::AtDefaultFolder();
  if (!journal) {
    return Error(err, kExitFileError, L"nothing can be restored without the journal: " +
                                          Sentence(journal.error().message));
  }
  auto done = RestoreBefore(path, *journal, RecordIdText(command.operands[1]), std::nullopt,
                            !command.force, {}, JournalRecord::Maker::kTool);
  if (!done) {
    if (done.error().refusal) {
      std::wstring message = done.error().message;
      using Kind = UndoRefusal::Kind;
      const Kind kind = done.error().refusal->kind;
      if (kind == Kind::kNoSuchRecord || kind == Kind::kNotOfThisFile) {
        message += L" \"" + std::wstring(kProgram) + L" history FILE\" lists its changes.";
      }
      return Error(err, kExitRefused, message);
    }
    if (done.error().file) return FileFailure(err, *done.error().file);
    return Error(err, kExitFileError, done.error().message);
  }
  DamageNotes(err, done->damage);
  const ChangeDone& change = done->change;
  if (!done->written) {
    Note(err, L"the slots hold what they held before that change already: nothing was written");
    PrintChanges(change.before, change.after, {}, command.json, out);
    return kExitOk;
  }
  ReportChange(change, Differing(change.before, change.after), path, command.json, out, err);
  return kExitOk;
}

std::wstring_view RoleWord(RecordRole role) {
  switch (role) {
    case RecordRole::kUndo: return L"undo";
    case RecordRole::kRedo: return L"redo";
    case RecordRole::kWrite: break;
  }
  return L"write";
}

std::wstring Ascii(std::string_view text) { return std::wstring(text.begin(), text.end()); }

std::wstring_view MakerWord(JournalRecord::Maker maker) {
  switch (maker) {
    case JournalRecord::Maker::kEditor: return L"editor";
    case JournalRecord::Maker::kTool: return L"tool";
    case JournalRecord::Maker::kUnknown: break;
  }
  return L"unknown";
}

// A record's time in the user's local time with its offset ("2027-01-02 11:03:34 +01:00"), or
// as the journal holds it (UTC) where the system cannot say.
std::wstring LocalTimeOf(const JournalRecord& record) {
  const auto milliseconds = JournalTimeMilliseconds(record.time);
  const auto local = milliseconds ? LocalTimeAt(*milliseconds) : std::nullopt;
  return local ? LocalTimeText(*local) : Ascii(record.time);
}

void PrintRecord(const HistoryEntry& entry, bool json, bool utc, std::wstring& out) {
  const JournalRecord& record = entry.record;
  const SlotBlock found = DecodeSlotBlock(record.found);
  const SlotBlock wrote = DecodeSlotBlock(record.wrote);
  const std::wstring_view kind = record.restore ? L"restore" : RoleWord(entry.role);
  if (json) {
    const std::wstring_view maker = MakerWord(record.maker);
    out += L"{\"id\":\"" + Ascii(record.id) + L"\",\"time\":\"" + Ascii(record.time) +
           L"\",\"local\":\"" + LocalTimeOf(record) + L"\",\"kind\":\"" + std::wstring(kind) +
           L"\",\"by\":" +
           (record.maker == JournalRecord::Maker::kUnknown ? std::wstring(L"null")
                                                           : L"\"" + std::wstring(maker) + L"\"") +
           L",\"complete\":" + (record.complete ? L"true" : L"false") + L",\"original\":" +
           (entry.original ? L"true" : L"false") + L",\"slots\":[";
    for (size_t i = 0; i < found.slots.size(); ++i) {
      out += i == 0 ? L"" : L",";
      out += L"{\"slot\":" + DecimalText(i + 1) + L",\"old\":{" + JsonTeamFields(found.slots[i]) +
             L"},\"new\":{" + JsonTeamFields(wrote.slots[i]) + L"}}";
    }
    out += L"]}";
    return;
  }
  out += (utc ? Ascii(record.time) : LocalTimeOf(record)) + L'\t' + std::wstring(kind) + L'\t' +
         (record.complete ? L"complete" : L"incomplete") + L'\t' + Ascii(record.id) + L'\t' +
         std::wstring(MakerWord(record.maker)) + (entry.original ? L"\toriginal\n" : L"\n");
  std::wstring slots;
  PrintChanges(found, wrote, Differing(found, wrote), false, slots);
  if (slots.empty()) slots = L"(no slot changed)\n";
  // Each slot line indented by a tab under its record.
  size_t start = 0;
  while (start < slots.size()) {
    const size_t end = slots.find(L'\n', start);
    out += L'\t' + slots.substr(start, end - start + 1);
    start = end + 1;
  }
}

int History(const Command& command, std::wstring& out, std::wstring& err) {
  const GamePath path = PathFromArgument(command.operands[0]);
  auto journal = SlotJournal::AtDefaultFolder();
  if (!journal) {
    return Error(err, kExitFileError, L"there is no journal: " + Sentence(journal.error().message));
  }
  auto contents = journal->Read();
  if (!contents) {
    return Error(err, kExitFileError,
                 L"cannot read the journal: " + Sentence(contents.error().message));
  }
  auto names = JournalNamesOf(path, contents->records);
  if (!names) return Error(err, kExitFileError, Sentence(names.error().message));
  DamageNotes(err, contents->damage);
  const std::vector<HistoryEntry> records = HistoryOfFile(*contents, *names);
  if (command.json) {
    out += L"{\"file\":" + JsonString(JournalPathForDisplay(names->shown)) + L",\"journal\":" +
           JsonString(PathForDisplay(journal->Folder())) + L",\"records\":[";
    for (size_t i = 0; i < records.size(); ++i) {
      out += i == 0 ? L"" : L",";
      PrintRecord(records[i], true, false, out);
    }
    out += L"],\"damage\":[";
    for (size_t i = 0; i < contents->damage.size(); ++i) {
      out += (i == 0 ? L"" : L",") + JsonString(contents->damage[i].Text());
    }
    out += L"]}\n";
    return kExitOk;
  }
  if (records.empty()) {
    Note(err, L"the journal holds no change of \"" + JournalPathForDisplay(names->shown) + L"\"");
  }
  for (const HistoryEntry& entry : records) PrintRecord(entry, false, command.utc, out);
  return kExitOk;
}

// Whether text[i] is a surrogate that is not half of a pair (with a 32-bit wchar_t every
// surrogate is one on its own).
bool IsLoneSurrogate(std::wstring_view text, size_t i) {
  const auto unit = [&](size_t k) {
    return static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[k]));
  };
  const std::uint32_t code = unit(i);
  if (code < 0xD800 || code > 0xDFFF) return false;
  if constexpr (sizeof(wchar_t) == 2) {
    if (IsHighSurrogate(code)) return i + 1 >= text.size() || !IsLowSurrogate(unit(i + 1));
    return i == 0 || !IsHighSurrogate(unit(i - 1));
  }
  return true;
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
    PrintTeams(list.Entries().subspan(TeamCatalogue.size()), &list, command.json, out);
    TeamListNotes(err, report);
    return report.HasProblems() ? kExitListProblems : kExitOk;
  }
  if (loaded.placeProblem) {
    Note(err, L"no team list was read from the settings folder: " + *loaded.placeProblem);
  }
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
  return Teams(command, loaded, out, err);
}

}  // namespace

std::wstring OutputFailureMessage(const std::wstring& reason) {
  return std::wstring(kProgram) + L": cannot write the output " + reason +
         L". The command itself was carried out.\n";
}

std::wstring JsonString(std::wstring_view text) {
  static constexpr wchar_t kHex[] = L"0123456789abcdef";
  std::wstring out = L"\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    switch (c) {
      case L'"': out += L"\\\""; break;
      case L'\\': out += L"\\\\"; break;
      case L'\n': out += L"\\n"; break;
      case L'\r': out += L"\\r"; break;
      case L'\t': out += L"\\t"; break;
      case L'\b': out += L"\\b"; break;
      case L'\f': out += L"\\f"; break;
      default:
        if (const auto code = static_cast<std::uint32_t>(c); code < 0x20 || IsLoneSurrogate(text, i)) {
          // A surrogate on its own is no character (off Windows, how a byte of a name that is
          // not UTF-8 is kept: U+DC80 + byte): written as its escape, the output stays UTF-8,
          // and a reader gets the name back as Python's "surrogateescape" holds it.
          out += L"\\u";
          for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(code >> shift) & 0xF]);
        } else {
          out.push_back(c);
        }
    }
  }
  out += L"\"";
  return out;
}

int RunSlotTool(std::span<const std::wstring> args, std::wstring& out, std::wstring& err,
                const ToolSettings& settings) {
  const Parsed parsed = Parse(args);
  int status = kExitOk;
  if (!parsed.usageError.empty()) {
    status = Error(err, kExitUsage, parsed.usageError);
  } else if (parsed.help) {
    out += kHelp;
  } else if (parsed.version) {
    out += std::wstring(kProgram) + L" " BRINDLEMARK_VERSION L"\n";
    out += std::wstring(kCopyright) + L"\n";
    out += L"Licence: " + std::wstring(kLicenceName) + L" (" + std::wstring(kLicenceWhere) + L")\n";
  } else {
    // The names of every command are those of the team lists, read afresh for each run.
    LoadedTeamLists loaded = LoadTeamLists(TeamListFiles());
    UseTeamList(std::move(loaded.list));
    status = RunCommand(parsed.command, loaded, out, err, settings);
  }
  return status;
}

}  // namespace brindlemark::tool
