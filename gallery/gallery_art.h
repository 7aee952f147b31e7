// The gallery's own pictures, drawn at start: the window's striped background (which the
// see-through buttons show) and the two small pictures of the picture buttons.
#pragma once

#include <windows.h>

#include "forms/user_control.h"

namespace brindlemark::gallery {

// Light green stripes across width x height, like a mown pitch.
PictureRef StripedBackground(int width, int height);
// A 16 x 16 ball on magenta (kArtKey), white for the normal picture, gold for the hover one.
PictureRef BallPicture(bool hover);
inline constexpr COLORREF kArtKey = RGB(255, 0, 255);

}  // namespace brindlemark::gallery
