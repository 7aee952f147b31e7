#include "forms/user_control.h"

namespace brindlemark {

// Out of line so that each interface has one home for its vtable.
UserControlContainer::~UserControlContainer() = default;
UserControl::~UserControl() = default;

}  // namespace brindlemark
