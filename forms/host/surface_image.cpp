#include "forms/host/surface_image.h"

#include <algorithm>

#include "basics/colour_value.h"

namespace brindlemark::forms {

COLORREF SurfaceColourToRgb(uint32_t colour) {
  return ColourToRgb(colour, [](int index) { return GetSysColor(index); });
}

bool SurfaceImage::Resize(HDC reference, int width, int height, COLORREF fill) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (!dc_) {
    dc_ = gdi::MemoryDc(reference);
    if (!dc_) return false;
  }
  if (!bitmap_ || width > bitmapWidth_ || height > bitmapHeight_) {
    HBITMAP fresh = CreateCompatibleBitmap(reference, width, height);
    if (fresh == nullptr) return false;
    // The first selection keeps the DC's own 1 x 1 bitmap to put back; the bitmap it displaces
    // now is the one made before, deleted here.
    bitmapSelection_.Select(dc_.get(), fresh);
    bitmap_.Reset(fresh);
    bitmapWidth_ = width;
    bitmapHeight_ = height;
  }
  width_ = width;
  height_ = height;
  Fill(fill);
  return true;
}

void SurfaceImage::Fill(COLORREF colour) {
  if (!dc_) return;
  SetDCBrushColor(dc_.get(), colour);
  RECT all{0, 0, width_, height_};
  FillRect(dc_.get(), &all, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void SurfaceImage::CopyTo(HDC target, const RECT& area) const {
  if (!dc_) return;
  BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, dc_.get(),
         area.left, area.top, SRCCOPY);
}

}  // namespace brindlemark::forms
