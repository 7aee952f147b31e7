// Button_XP's colour arithmetic: splitting a colour into its parts, shading it, and composing
// one from parts. Portable (no windows.h); the system-colour lookup is in primitives.h.
#pragma once

#include <cstdint>

namespace brindlemark {

// The three parts of a colour value, in the double precision the painters compute with.
struct RGBParts {
  double red = 0;
  double green = 0;
  double blue = 0;
  friend bool operator==(const RGBParts&, const RGBParts&) = default;
};

// blue := trunc(c / 65536), green := trunc((c - blue * 65536) / 256), red := the rest, with c
// read as a signed 32-bit value. For an RGB value these are its three bytes; callers pass only
// RGB values.
RGBParts SplitRGB(uint32_t colour);

// Lightens (amount > 0) or darkens (amount < 0) an RGB colour: red and green move by the whole
// amount, blue by blue * amount / 192 (truncated toward zero); each part is then held to
// 0..255. The parts are taken with 32-bit signed division and a remainder that keeps the
// dividend's sign, so a value outside RGB gives what that arithmetic gives. An amount so large
// that the sums leave 32 bits is held to 0..255 like any other.
uint32_t ShiftColor(uint32_t colour, int32_t amount);

// RGB(red, green, blue) as the painters write it: red + 256 * green + 65536 * blue, where a part
// above 255 counts as 255. A fraction rounds to the nearest whole number, halves to even; a
// negative part (only a negative BEVELDEPTH gives one) counts as 0.
uint32_t ComposeRGB(double red, double green, double blue);

}  // namespace brindlemark
