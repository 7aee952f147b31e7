#include "tools/slot_tool.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "basics/decimal_text.h"
#include "basics/licence.h"
#include "slots/slot_block.h"
#include "slots/system_error.h"
#include "slots/team_catalogue.h"
#include "slots/team_id.h"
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
    L"       brindlemark-slots set FILE SLOT=VALUE... [--json]\n"
    L"       brindlemark-slots teams [--json]\n"
    L"       brindlemark-slots -h | --help | --version\n"
    L"\n"
    L"Reads and sets the four team slots of the game executable, in place.\n"
    L"\n"
    L"  show   prints the four slots, one a line: slot number, team identifier and, for a team\n"
    L"         of the catalogue, its name (separated by tabs).\n"
    L"  set    sets slots 1 to 4 and prints each slot it set as old -> new: slot number, old\n"
    L"         identifier and name, \"->\", new identifier and name (separated by tabs; a\n"
    L"         name is empty for an identifier that is no team of the catalogue). VALUE is a\n"
    L"         team name as \"teams\" lists it, in any case (\"santos\" is SANTOS), or an\n"
    L"         identifier from -32768 to 32767 (a fraction, with the locale's decimal\n"
    L"         separator, rounds to the nearest, halves to even); for a name it does not\n"
    L"         know, it suggests the closest ones.\n"
    L"         Slots not named keep their values: the slots are read and written under one\n"
    L"         open, with other writers kept out meanwhile. Every VALUE is checked before the\n"
    L"         file is opened; the file is never created or grown, and the 8 bytes of the\n"
    L"         slots are the only ones written.\n"
    L"  teams  prints the catalogue of teams in order: identifier and name.\n"
    L"  FILE   is always the name of a file, \"-\" included (never standard input); an empty\n"
    L"         FILE is a usage error.\n"
    L"  --json one JSON object for show and set, a JSON array for teams; set's object holds\n"
    L"         \"slots\" (all four, as show) and \"changes\" (each slot set, old and new).\n"
    L"  --     ends the options, for a FILE whose name starts with \"-\".\n"
    L"\n"
    L"Exit status: 0 done, 1 the output could not be written, 2 usage error,\n"
    L"3 a VALUE that does not convert, 4 the file cannot be read or written.\n";

struct Command {
  std::wstring name;
  std::vector<std::wstring> operands;  // after the command name
  bool json = false;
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
  for (const std::wstring& arg : args) {
    if (!optionsEnded && arg == L"--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg.size() > 1 && arg.front() == L'-') {
      if (arg == L"--json") {
        parsed.command.json = true;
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
    parsed.usageError = L"no command given (show, set or teams)";
    return parsed;
  }
  parsed.command.name = positional.front();
  parsed.command.operands.assign(positional.begin() + 1, positional.end());
  const auto& name = parsed.command.name;
  const size_t count = parsed.command.operands.size();
  if (name == L"show") {
    if (count != 1) parsed.usageError = L"show needs exactly one FILE";
  } else if (name == L"set") {
    if (count == 0) {
      parsed.usageError = L"set needs a FILE and at least one SLOT=VALUE";
    } else if (count == 1) {
      parsed.usageError = L"set needs at least one SLOT=VALUE after the FILE";
    }
  } else if (name == L"teams") {
    if (count != 0) parsed.usageError = L"teams takes no FILE or other argument";
  } else {
    parsed.usageError = L"unknown command \"" + name + L"\" (show, set or teams)";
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

std::optional<std::wstring_view> NameOf(TeamId id) { return TeamNameForText(TeamIdToText(id)); }

// "id":100,"name":"MANCHESTER UNITED" (name null for no team of the catalogue).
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

void PrintTeams(bool json, std::wstring& out) {
  if (json) {
    out += L"[";
    for (size_t i = 0; i < TeamCatalogue.size(); ++i) {
      out += i == 0 ? L"" : L",";
      out += L"{\"id\":" + TeamIdToText(TeamCatalogue[i].id) + L",\"name\":" +
             JsonString(TeamCatalogue[i].name) + L"}";
    }
    out += L"]\n";
    return;
  }
  for (const TeamEntry& team : TeamCatalogue) {
    out += TeamIdToText(team.id) + L'\t';
    out += team.name;
    out += L'\n';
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
    default: break;
  }
  return advice.empty() ? error.message : error.message + L" " + advice;
}

int Show(const Command& command, std::wstring& out, std::wstring& err) {
  auto block = ReadSlotBlock(PathFromArgument(command.operands[0]));
  if (!block) return Error(err, kExitFileError, FileErrorText(block.error(), false));
  PrintBlock(*block, command.json, out);
  return kExitOk;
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
  SlotBlock before;
  auto block = ChangeSlots(PathFromArgument(command.operands[0]), changes, {}, std::nullopt, &before);
  if (!block) {
    Error(err, kExitFileError, FileErrorText(block.error(), true));
    if (block.error().mayBeWritten) {
      err += L"\"" + std::wstring(kProgram) + L" show FILE\" shows what the file holds now.\n";
    }
    return kExitFileError;
  }
  PrintChanges(before, *block, changes, command.json, out);
  return kExitOk;
}

}  // namespace

std::wstring OutputFailureMessage(const std::wstring& reason) {
  return std::wstring(kProgram) + L": cannot write the output " + reason +
         L". The command itself was carried out.\n";
}

std::wstring JsonString(std::wstring_view text) {
  static constexpr wchar_t kHex[] = L"0123456789abcdef";
  std::wstring out = L"\"";
  for (wchar_t c : text) {
    switch (c) {
      case L'"': out += L"\\\""; break;
      case L'\\': out += L"\\\\"; break;
      case L'\n': out += L"\\n"; break;
      case L'\r': out += L"\\r"; break;
      case L'\t': out += L"\\t"; break;
      case L'\b': out += L"\\b"; break;
      case L'\f': out += L"\\f"; break;
      default:
        if (const auto code = static_cast<std::uint32_t>(c); code < 0x20) {
          out += L"\\u00";
          out.push_back(kHex[(code >> 4) & 0xF]);
          out.push_back(kHex[code & 0xF]);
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
  } else if (parsed.command.name == L"show") {
    status = Show(parsed.command, out, err);
  } else if (parsed.command.name == L"set") {
    status = Set(parsed.command, out, err, settings);
  } else {
    PrintTeams(parsed.command.json, out);
  }
  return status;
}

}  // namespace brindlemark::tool
