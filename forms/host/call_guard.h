// Inside the user-control host only (its .cpp files): the mark of a call into the control.
#pragma once

#include "forms/host/user_control_host.h"

namespace brindlemark::forms {

// Marks a call into the control. The host is deleted only when the outermost such call has
// returned, so a window destroyed inside a handler never frees the handler's own objects.
class UserControlHost::CallGuard {
 public:
  explicit CallGuard(UserControlHost& host) : host_(host) { ++host_.callDepth_; }
  ~CallGuard() {
    if (--host_.callDepth_ == 0 && host_.deletePending_) delete &host_;
  }
  CallGuard(const CallGuard&) = delete;
  CallGuard& operator=(const CallGuard&) = delete;

 private:
  UserControlHost& host_;
};

}  // namespace brindlemark::forms
