/*
 * Keeps a control's drawing in a memory DC so that painting is a plain copy; Fill and CopyTo do
 * nothing until Resize has made the DC.
 */
#include "forms/host/surface_image.h"

#include <algorithm>

#include "basics/colour_value.h"

namespace brindlemark::forms {

COLORREF SurfaceColourToRgb(uint32_t colour) {
  return ColourToRgb(colour, [](int index) { return GetSysColor(index); });
}

SurfaceImage::~SurfaceImage() {
  if (dc_ != nullptr) {
    // GDI does not delete a bitmap still selected into a DC, so bitmap_ is displaced first.
    if (displacedBitmap_ != nullptr) SelectObject(dc_, displacedBitmap_);
    DeleteDC(dc_);
  }
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

bool SurfaceImage::Resize(HDC reference, int width, int height, COLORREF fill) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (dc_ == nullptr) {
    dc_ = CreateCompatibleDC(reference);
    if (dc_ == nullptr) return false;
  }
  // Compatible with `reference`, since a new memory DC is monochrome; on failure the old bitmap
  // and size stay.
  HBITMAP fresh = CreateCompatibleBitmap(reference, width, height);
  if (fresh == nullptr) return false;
  HGDIOBJ previous = SelectObject(dc_, fresh);
  if (displacedBitmap_ == nullptr) {
    displacedBitmap_ = previous;  // the DC's own 1 x 1 bitmap, put back before the DC goes
  } else if (bitmap_ != nullptr) {
    // Selecting `fresh` has already taken the old bitmap out of the DC.
    DeleteObject(bitmap_);
  }
  bitmap_ = fresh;
  width_ = width;
  height_ = height;
  Fill(fill);
  return true;
}

void SurfaceImage::Fill(COLORREF colour) {
  if (dc_ == nullptr) return;
  SetDCBrushColor(dc_, colour);
  RECT all{0, 0, width_, height_};
  FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void SurfaceImage::CopyTo(HDC target, const RECT& area) const {
  if (dc_ == nullptr) return;
  // An area of (10,20)-(50,40) copies 40 x 20 pixels.
  BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, dc_,
         area.left, area.top, SRCCOPY);
}

}  // namespace brindlemark::forms
