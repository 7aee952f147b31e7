// The tool's commands over the journal of slot writes: undo, restore and history.
#pragma once

#include <string>

#include "tools/command_line.h"

namespace brindlemark::tool {

int Undo(const Command& command, std::wstring& out, std::wstring& err);
int Restore(const Command& command, std::wstring& out, std::wstring& err);
int History(const Command& command, std::wstring& out, std::wstring& err);

}  // namespace brindlemark::tool
