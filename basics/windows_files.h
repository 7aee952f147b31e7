// Windows only: what the programs ask of the file system before they open anything.
#pragma once

#include <string>

namespace brindlemark {

// The folder of the running program's exe, without a separator at its end; empty if the system
// cannot say.
std::wstring ProgramFolder();

// The value of the environment variable `name`; empty when it is not set. Read into a buffer of
// its own length (a value may be up to 32,767 characters, and the programs ask at every start).
std::wstring EnvironmentValue(const wchar_t* name);

// Whether the folder of `path` lists its name (FindFirstFileW; a name with wildcards is never
// listed): under Wine a FIFO, socket or device answers the question for its attributes with
// ERROR_INVALID_PARAMETER while its folder lists it, which tells it from a bad path.
bool FolderListsName(const std::wstring& path);

}  // namespace brindlemark
