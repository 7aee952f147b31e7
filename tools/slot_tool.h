// brindlemark-slots: show, set, undo and list the four team slots from the command line. The whole
// tool is RunSlotTool; the per-platform mains only turn argv into text and text into bytes.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace brindlemark::tool {

// Exit statuses, also listed by --help.
enum ExitStatus : int {
  kExitOk = 0,
  kExitOutput = 1,     // standard output could not be written (set by the mains)
  kExitListProblems = 1,  // teams --check: the team list has problems
  kExitUsage = 2,      // the command line is not one the tool understands
  kExitBadValue = 3,   // a VALUE of set is neither a team name nor a TeamId text
  kExitFileError = 4,  // the game file (or the journal undo needs) cannot be read or written
  kExitRefused = 5,    // not the game's kind of file (set, undo without --force), or no undo
};

struct ToolSettings {
  wchar_t decimalSeparator = L'.';  // the user's locale's, for TeamId texts with a fraction
};

// args are the arguments after the program name. Normal output is appended to out, every error
// to err; the mains write them out (plain text, not streams: the stream and locale machinery
// would be most of a static program).
int RunSlotTool(std::span<const std::wstring> args, std::wstring& out, std::wstring& err,
                const ToolSettings& settings = {});

// The line the mains write to stderr when standard output cannot be written (the status then
// becomes kExitOutput): the system's reason (SystemErrorText), and that the command itself was
// carried out.
std::wstring OutputFailureMessage(const std::wstring& reason);

// A JSON string literal, quotes included: ", \ and control characters escaped, the rest as is.
std::wstring JsonString(std::wstring_view text);

}  // namespace brindlemark::tool
