// Button_XP's drawing primitives on Win32: the system-colour translation and the rectangle
// painter that every painter of the control shares. DrawLine draws on the control's own
// surface and is a member of Button_XP (primitives.cpp). The colour arithmetic is portable, in
// colour_maths.h.
#pragma once

#include <windows.h>

#include <cstdint>

#include "controls/button_xp/colour_maths.h"
#include "controls/button_xp/rect.h"

namespace brindlemark {

// A colour value as RGB: 0..0xFFFFFF unchanged, any other value the system colour
// value AND 0xFFFFFF (GetSysColor), by the rule of basics/colour_value.h.
COLORREF SysColorToRGB(uint32_t colour);

// Fills (fill == 1) or frames (any other fill: a one-pixel border just inside) the rectangle
// on dc with a solid brush of SysColorToRGB(colour) (the DC's own brush, so nothing is made or
// left behind). What lies outside the device's surface is clipped away.
void PaintRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour,
               uint8_t fill);

inline RECT ToRECT(const RectI& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
inline RectI FromRECT(const RECT& r) {
  return RectI{static_cast<int32_t>(r.left), static_cast<int32_t>(r.top),
               static_cast<int32_t>(r.right), static_cast<int32_t>(r.bottom)};
}

}  // namespace brindlemark
