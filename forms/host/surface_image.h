// The off-screen image of a user control's client area: a memory DC holding a bitmap of the
// client's size. The control draws into its DC; the window's WM_PAINT only copies it out.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "basics/gdi_guards.h"

namespace brindlemark::forms {

// A colour as the control's properties carry it, as RGB: 0..0xFFFFFF is RGB, every other value
// the system colour value AND 0xFFFFFF (basics/colour_value.h, the rule the controls paint by).
COLORREF SurfaceColourToRgb(uint32_t colour);

class SurfaceImage {
 public:
  SurfaceImage() = default;
  SurfaceImage(const SurfaceImage&) = delete;
  SurfaceImage& operator=(const SurfaceImage&) = delete;

  // Makes the image width x height (at least 1 x 1) compatible with `reference`, filled with
  // `fill`. The DC stays the same object across resizes, so what the control selected into it
  // (font, colours) survives; the bitmap is replaced only when the image grows past it (a new
  // bitmap costs about as much as a repaint under Wine), else the image is its top left part.
  bool Resize(HDC reference, int width, int height, COLORREF fill);
  // Whether an image of width x height fits the bitmap it has (Resize then needs no reference).
  bool Holds(int width, int height) const {
    return bitmap_ && std::max(width, 1) <= bitmapWidth_ && std::max(height, 1) <= bitmapHeight_;
  }
  // Fills the whole image with the DC's own brush (no brush is made).
  void Fill(COLORREF colour);
  // Copies the image's `area` (client coordinates) into `target` at the same place.
  void CopyTo(HDC target, const RECT& area) const;

  HDC Dc() const { return dc_.get(); }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  // The bitmap is selected into the DC; the DC's own 1 x 1 bitmap goes back into it, then the
  // DC goes, then the bitmap (the members in reverse order).
  gdi::OwnedBitmap bitmap_;
  gdi::MemoryDc dc_;
  gdi::Selection bitmapSelection_;
  int width_ = 0;  // the image's, at most the bitmap's
  int height_ = 0;
  int bitmapWidth_ = 0;
  int bitmapHeight_ = 0;
};

}  // namespace brindlemark::forms
