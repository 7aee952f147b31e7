#include "forms/property_bag.h"

namespace brindlemark::forms {}  // namespace brindlemark::forms
