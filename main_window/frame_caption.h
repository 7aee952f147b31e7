// A disabled frame's caption as the system shows disabled text.
#pragma once

#include <windows.h>

namespace brindlemark {

// For a disabled group box whose theme draws its caption in the same colour enabled or
// disabled (Wine's default theme does; Windows' themes grey it, and the unthemed drawing
// embosses it): paints the whole box into `dc` in one pass, as the system draws it but with its
// caption in the system's colour for disabled text (COLOR_GRAYTEXT, which the same theme gives
// disabled push buttons): the system's drawing with the caption's rectangle clipped away, then
// the caption drawn greyed by the theme, over the box's background brush, where the system puts
// it. False, with nothing drawn, where the system's own look of a disabled caption differs from
// an enabled one: the caller lets the system paint. `font` is the one the box was given
// (WM_SETFONT), which the caller knows; `system` the box's own window procedure (the system's,
// which the caller's procedure stands in front of), which draws the rest of the box.
bool PaintDisabledFrame(HWND frame, HDC dc, HFONT font, WNDPROC system);

}  // namespace brindlemark
