#include "forms/picture.h"

namespace brindlemark::forms {}  // namespace brindlemark::forms
