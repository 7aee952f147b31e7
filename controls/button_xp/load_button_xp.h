// Places a Button_XP in a new user-control host window and loads it from the text form of its
// stored settings, as a window does for a button it was designed with.
#pragma once

#include <string>
#include <string_view>

#include "controls/button_xp/button_xp.h"
#include "forms/host/user_control_host.h"
#include "basics/expected.h"

namespace brindlemark {

struct HostedButtonXp {
  forms::UserControlHost* host = nullptr;  // belongs to its window
  Button_XP* button = nullptr;             // belongs to the host
};

struct ButtonLoadError {
  std::string message;
};

// Parses `storedSettings` (the property bag's text form), creates the host window with the
// control inside and raises ReadProperties with the bag. On any failure nothing is left behind:
// a window already made is destroyed again. The tag text of the placement is the control's
// version text.
Expected<HostedButtonXp, ButtonLoadError> LoadButtonXp(forms::UserControlPlacement placement,
                                                       std::string_view storedSettings,
                                                       ButtonXpSystem system = ButtonXpSystem::Real());

}  // namespace brindlemark
