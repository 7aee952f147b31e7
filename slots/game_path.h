// The game file's path: a path as the platform's own file calls take it (basics/system_path.h).
#pragma once

#include "basics/system_path.h"

namespace brindlemark {

using GamePath = SystemPath;

}  // namespace brindlemark
