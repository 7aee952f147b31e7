/*
 * Turns the tool's argument list into a Parsed value and holds the help text, opening no file on
 * the way. Parse first walks the arguments once, splitting options from positional ones, then
 * takes the first positional as the command name and checks operand counts and options against it.
 * The first problem found stays in usageError. The command's name and operands are filled in only
 * when that walk met no error and no request for help or the version, so a caller has to look at
 * those three fields before it uses the command.
 */
#include "tools/command_line.h"

namespace brindlemark::tool {

namespace {

// Parse repeats the command names by hand in two of its messages, so a command added or renamed
// here has to change there too, along with its operand count and option checks.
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

}  // namespace

std::wstring_view HelpText() { return kHelp; }

// The result owns copies of its strings, so args need not outlive the call. Options may stand
// anywhere: "--json show a.exe" and "show a.exe --json" parse alike. The form of SLOT=VALUE
// operands is not looked at here; they are only counted.
Parsed Parse(std::span<const std::wstring> args) {
  Parsed parsed;
  std::vector<std::wstring> positional;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::wstring& arg = args[i];
    // Only the first "--" is swallowed. After it each argument is positional, so "show -- -x.exe"
    // has the operand "-x.exe", and a second "--" would be an operand itself.
    if (!optionsEnded && arg == L"--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg.size() > 1 && arg.front() == L'-') {
      // A lone "-" and an empty argument do not get here: the size test sends both to the
      // positionals, and also keeps front() from being called on an empty string. "1=-5" is
      // positional as well, since its dash is not in front.
      if (arg == L"--check") {
        if (i + 1 < args.size()) {
          // Takes the next argument whatever it looks like: "teams --check --json" checks a list
          // named "--json" and leaves json false. Advancing i keeps the loop from reading it a
          // second time. When --check is repeated, the last list wins.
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
        // The walk goes on after an error, so a later --help or --version is still seen; the
        // emptiness test keeps the earliest message.
        parsed.usageError = L"unknown option \"" + arg + L"\"";
      }
    } else {
      positional.push_back(arg);
    }
  }
  // Help and version need no command, so they leave before the checks that would demand one. Both
  // a usage error and help can be set at this point, as for "--bogus --help"; which one counts is
  // up to the caller.
  if (!parsed.usageError.empty() || parsed.help || parsed.version) return parsed;
  if (positional.empty()) {
    parsed.usageError = L"no command given (show, set, undo, restore, history or teams)";
    return parsed;
  }
  // There is at least one positional here, so begin() + 1 is at most end(). "set a.exe 1=santos"
  // gives the name "set" and two operands; "teams" alone gives none.
  parsed.command.name = positional.front();
  parsed.command.operands.assign(positional.begin() + 1, positional.end());
  const auto& name = parsed.command.name;
  const size_t count = parsed.command.operands.size();
  // The commands index their operands without looking at the size, so these counts are what makes
  // operands[0], and operands[1] for restore, exist.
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
  // From here each check runs only while there is no error, so a wrong command name or operand
  // count is reported ahead of a misplaced option. --json has no check because every command
  // accepts it.
  if (parsed.usageError.empty() && parsed.command.force && name != L"set" && name != L"undo" &&
      name != L"restore") {
    parsed.usageError = L"--force is for set, undo and restore only";
  }
  if (parsed.usageError.empty() && parsed.command.utc && name != L"history") {
    parsed.usageError = L"--utc is for history only";
  }
  // Tests whether --check was given at all, not whether its text is empty: an empty list name
  // still counts as given, and gets its own message below.
  if (parsed.usageError.empty() && parsed.command.check && name != L"teams") {
    parsed.usageError = L"--check is for teams only";
  }
  if (parsed.usageError.empty() && parsed.command.check && parsed.command.check->empty()) {
    parsed.usageError = L"the team list file after --check is empty";
  }
  // An empty text names no file: a slip of the caller (an unset variable), not a missing file.
  if (parsed.usageError.empty() && name != L"teams" && parsed.command.operands.front().empty()) {
    // The condition could call front() because an empty usageError means a known command, and each
    // one but teams has passed a count check that asks for at least one operand.
    parsed.usageError = L"FILE is empty: " + name + L" needs the name of the game's executable";
  }
  return parsed;
}

}  // namespace brindlemark::tool
