#include "forms/font.h"

namespace brindlemark::forms {}  // namespace brindlemark::forms
