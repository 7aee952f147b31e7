// Our own small pictures for the picture-drawing tests and the repaint benchmark, made in code.
// Colours are chosen so that none of them is a face, frame or system colour that the control
// paints itself. Windows only; throws std::runtime_error when the system refuses a picture.
#pragma once

#include <windows.h>

#include "forms/user_control.h"

namespace brindlemark::testing {

// 16 x 16 bitmap: rows 0-7 black in columns 0-7 and kKeyColour in columns 8-15; rows 8-15 all
// kPictureColour. With `scale` 2 the same picture at 32 x 32 (each pixel 2 x 2).
inline constexpr COLORREF kKeyColour = RGB(255, 0, 255);
inline constexpr COLORREF kPictureColour = RGB(200, 30, 40);
PictureRef KeyedBitmap(int scale = 1);

// 16 x 16 icon: columns 0-7 transparent; columns 8-15 black in rows 0-7 and kIconColour in
// rows 8-15. With `scale` 2 the same icon at 32 x 32.
inline constexpr COLORREF kIconColour = RGB(0, 160, 0);
PictureRef TransparentIcon(int scale = 1);

// A bitmap of one colour (the hover picture of another size, a picture larger than the control).
PictureRef SolidBitmap(int width, int height, COLORREF colour);

// A parent picture whose pixel (x, y) is PatternAt(x, y): RGB(x, y, 77) for x and y below 256.
PictureRef PatternPicture(int width, int height);
constexpr COLORREF PatternAt(int x, int y) { return RGB(x & 255, y & 255, 77); }

// An enhanced metafile picture that fills (0, 0)-(16, 16) with kPictureColour.
PictureRef MetafilePicture();

}  // namespace brindlemark::testing
