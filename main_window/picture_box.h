// Image1's kind of control: a child window that shows one picture stretched to fill it.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

namespace brindlemark {

// Loads a picture (GIF, BMP, ICO) from an RCDATA resource of the module; null on failure.
// The caller owns the reference.
IPicture* LoadPictureResource(HINSTANCE instance, int resourceId);

class PictureBox {
 public:
  // Creates the control as a child of parent; it takes over the reference to picture (may be
  // null: the control then shows only its background).
  static HWND Create(HWND parent, int id, RECT place, IPicture* picture);

  // The picture's size in pixels, from its HIMETRIC size at the given DPI; 0 x 0 without one.
  static SIZE PictureSizeInPixels(HWND box, int dpiX, int dpiY);

 private:
  static void Paint(HWND window, HDC dc);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

}  // namespace brindlemark
