// What errno's codes mean for the game file.
#include <cerrno>

#include "slots/system_error.h"

namespace brindlemark {

SystemTrouble TroubleOf(unsigned long code) {
  switch (code) {
    case ENOENT:
    case ENOTDIR: return SystemTrouble::kMissing;
    case EAGAIN:
    case EBUSY:
    case ETXTBSY: return SystemTrouble::kHeld;
    // LockRange reports a timed-out lock as EAGAIN even where fcntl gave EACCES, so that case
    // counts as held, not refused.
    case EACCES:
    case EPERM: return SystemTrouble::kRefused;
    case EROFS: return SystemTrouble::kReadOnlyMedium;
    case ENOSPC:
    case EDQUOT: return SystemTrouble::kDiskFull;
    default: return SystemTrouble::kOther;
  }
}

// A POSIX build is itself no Windows program, so the answer is fixed.
bool RunsUnderWine() { return false; }

}  // namespace brindlemark
