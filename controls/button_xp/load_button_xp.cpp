/*
 * Parses the settings first, so bad text fails before any window exists, then hands a new control
 * to a host and loads it. Failures come back as message text.
 */
#include "controls/button_xp/load_button_xp.h"

#include <memory>
#include <stdexcept>

#include "basics/joined_text.h"
#include "forms/property_bag.h"

namespace brindlemark {

Expected<HostedButtonXp, ButtonLoadError> LoadButtonXp(forms::UserControlPlacement placement,
                                                       std::string_view storedSettings,
                                                       ButtonXpSystem system) {
  auto bag = forms::ParsePropertyBag(storedSettings);
  if (!bag) return Fail(ButtonLoadError{Joined({"stored settings: ", bag.error().ToText()})});

  auto control = std::make_unique<Button_XP>(std::move(system));
  // Taken before the move below empties `control`; the host owns the object afterwards, and this
  // pointer only refers to it.
  Button_XP* button = control.get();
  placement.tagText = button->version();
  forms::UserControlHost* host = forms::UserControlHost::Create(placement, std::move(control));
  if (host == nullptr) return Fail(ButtonLoadError{"the button's window could not be made"});

  try {
    if (!host->Load(*bag)) return Fail(ButtonLoadError{"the button was closed while loading"});
  } catch (const std::exception& error) {
    // A throwing load leaves the window standing, so it is destroyed here before the error is
    // returned.
    host->Destroy();
    return Fail(ButtonLoadError{Joined({"stored settings: ", error.what()})});
  }
  return HostedButtonXp{host, button};
}

}  // namespace brindlemark
