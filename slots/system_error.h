// The system's own words for an error code (FormatMessageW on Windows, strerror elsewhere), and
// what such a code means for the game file: the one place that knows the platforms' codes.
#pragma once

#include <string>

namespace brindlemark {

// "(the system says: Access is denied, error 5)": the system's sentence once, its full stop and
// line breaks removed, and the code.
std::wstring SystemErrorText(unsigned long code);

// The reason of the last failed system call of this thread (GetLastError or errno).
unsigned long LastSystemError();

// What a failed file call met, in terms that hold on every system, for advice to the user.
enum class SystemTrouble {
  kOther,
  kMissing,         // no such file or folder
  kHeld,            // another program holds the file (the running game, a lock)
  kRefused,         // this user may not have that access (rights, a read-only mark)
  kReadOnlyMedium,  // the file lies on a disc, drive or mount that cannot be written
  kDiskFull,        // no room left on the file's disk
};
SystemTrouble TroubleOf(unsigned long code);

// True when this Windows program runs under Wine: a refused write then comes from Linux.
bool RunsUnderWine();

}  // namespace brindlemark
