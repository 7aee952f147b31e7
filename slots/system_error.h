// What a system error code means for the game file: the one place that knows the platforms'
// codes (the system's own words for them are in basics/system_error_text.h).
#pragma once

#include <string>

#include "basics/system_error_text.h"

namespace brindlemark {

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
