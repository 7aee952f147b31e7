// A disabled frame's caption as the system shows disabled text.
#pragma once

#include <windows.h>

namespace brindlemark {

// For a disabled group box whose theme draws its caption in the same colour enabled or
// disabled (Wine's default theme does; Windows' themes grey it, and the unthemed drawing
// embosses it): draws over `dc`, which already holds the box as the system drew it, the
// caption's text pixels in the system's colour for disabled text (COLOR_GRAYTEXT, which the
// same theme gives disabled push buttons). Nothing happens where the system's own look of a
// disabled caption differs from an enabled one. Call it only from the box's subclass procedure:
// it has the box draw itself once more, into memory, to find the caption's pixels.
void GreyDisabledFrameCaption(HWND frame, HDC dc);

}  // namespace brindlemark
