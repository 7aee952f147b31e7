// The off-screen image of a user control's client area: a memory DC holding a bitmap of the
// client's size. The control draws into its DC; the window's WM_PAINT only copies it out.
#pragma once

#include <windows.h>

#include <cstdint>

namespace brindlemark::forms {

// A colour as the control's properties carry it: 0..0xFFFFFF is RGB, anything with the top bit
// set names a system colour by the index in its low byte.
COLORREF ColourToRgb(uint32_t colour);

class SurfaceImage {
 public:
  SurfaceImage() = default;
  ~SurfaceImage();
  SurfaceImage(const SurfaceImage&) = delete;
  SurfaceImage& operator=(const SurfaceImage&) = delete;

  // Makes a new image of width x height (at least 1 x 1) compatible with `reference`, filled
  // with `fill`. The DC stays the same object across resizes, so what the control selected into
  // it (font, colours) survives; only the bitmap is replaced.
  bool Resize(HDC reference, int width, int height, COLORREF fill);
  void Fill(COLORREF colour);
  // Copies the image's `area` (client coordinates) into `target` at the same place.
  void CopyTo(HDC target, const RECT& area) const;

  HDC Dc() const { return dc_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ displacedBitmap_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace brindlemark::forms
