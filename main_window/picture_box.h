// Image1's kind of control: a child window that shows one picture stretched to fill it.
#pragma once

#include <windows.h>

namespace brindlemark {

// Decodes a GIF from an RCDATA resource of the module into a 32-bit DIB section, with our own
// decoder (forms/gif_image.h): the system's picture loader would load its image codecs into the
// process at start-up for this one picture. Transparent pixels take the face colour of buttons,
// the box's own background. Null on failure; the caller owns the bitmap.
HBITMAP LoadGifResource(HINSTANCE instance, int resourceId);

class PictureBox {
 public:
  // Creates the control as a child of parent; it takes over the bitmap (may be null: the control
  // then shows only its background).
  static HWND Create(HWND parent, int id, RECT place, HBITMAP picture);

  // Puts another picture in (the box takes it over; null leaves only the background), deletes
  // the one it had and repaints.
  static void SetPicture(HWND box, HBITMAP picture);

  // The picture's own size in pixels; 0 x 0 without one.
  static SIZE PictureSize(HWND box);

 private:
  static void Paint(HWND window, HDC dc);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

}  // namespace brindlemark
