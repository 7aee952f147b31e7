// The one rule for colour values, shared by the forms runtime's surfaces and the controls that
// paint on them: a value from 0 to 0xFFFFFF, read as a signed 32-bit value, is an RGB colour
// (red in the lowest byte); every other value names the system colour whose index is the value
// AND 0xFFFFFF. So 0x8000000F is system colour 15 (the button face), and so are 0x0100000F and
// 0x7F00000F; 0x01000000 is system colour 0.
#pragma once

#include <cstdint>

namespace brindlemark {

constexpr bool IsSystemColour(uint32_t colour) { return colour > 0xFFFFFFu; }

constexpr int SystemColourIndex(uint32_t colour) { return static_cast<int>(colour & 0xFFFFFFu); }

// The RGB value of `colour`; `systemColour(index)` gives the RGB value of a system colour (the
// platform's GetSysColor, or a table in a test).
template <typename SystemColourLookup>
uint32_t ColourToRgb(uint32_t colour, SystemColourLookup&& systemColour) {
  if (!IsSystemColour(colour)) return colour;
  return static_cast<uint32_t>(systemColour(SystemColourIndex(colour)));
}

}  // namespace brindlemark
