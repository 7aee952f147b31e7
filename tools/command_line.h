// The tool's command line: its commands, their operands and options, parsed and checked before
// anything is read, and the help that lists them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brindlemark::tool {

inline constexpr std::wstring_view kProgram = L"brindlemark-slots";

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

Parsed Parse(std::span<const std::wstring> args);

// What --help prints.
std::wstring_view HelpText();

}  // namespace brindlemark::tool
