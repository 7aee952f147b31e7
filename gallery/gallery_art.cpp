/*
 * Draws the pictures into screen-compatible bitmaps and returns them as shared picture references.
 * Each public function passes its drawing code as a lambda to Drawn, which sets up the device
 * contexts, runs the lambda and wraps the result; nullptr tells the caller that something failed.
 */
#include "gallery/gallery_art.h"

#include "forms/picture.h"

namespace brindlemark::gallery {
namespace {

// A bitmap compatible with the screen, drawn by `paint` on a memory DC.
template <typename Paint>
PictureRef Drawn(int width, int height, Paint&& paint) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
  // compatible with that would have no colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  if (dc == nullptr || bitmap == nullptr) {
    if (dc != nullptr) DeleteDC(dc);
    if (bitmap != nullptr) DeleteObject(bitmap);
    return nullptr;
  }
  HGDIOBJ kept = SelectObject(dc, bitmap);
  paint(dc);
  // The bitmap must leave the DC before it is handed on, as GDI selects a bitmap into only one DC
  // at a time.
  SelectObject(dc, kept);
  DeleteDC(dc);
  auto picture = forms::Picture::FromBitmap(bitmap, true);
  if (!picture) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return *picture;
}

void Fill(HDC dc, const RECT& area, COLORREF colour) {
  SetDCBrushColor(dc, colour);
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

}  // namespace

PictureRef StripedBackground(int width, int height) {
  return Drawn(width, height, [&](HDC dc) {
    constexpr int kStripe = 20;
    for (int top = 0; top < height; top += kStripe) {
      const RECT stripe{0, top, width, top + kStripe};
      Fill(dc, stripe, (top / kStripe) % 2 == 0 ? RGB(214, 234, 200) : RGB(190, 220, 172));
    }
  });
}

PictureRef BallPicture(bool hover) {
  return Drawn(16, 16, [&](HDC dc) {
    // The corners around the circle keep the key colour, which the gallery passes to SetMaskColor.
    Fill(dc, RECT{0, 0, 16, 16}, kArtKey);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(40, 40, 40));
    HBRUSH face = CreateSolidBrush(hover ? RGB(255, 200, 40) : RGB(255, 255, 255));
    HGDIOBJ keptPen = SelectObject(dc, pen);
    HGDIOBJ keptBrush = SelectObject(dc, face);
    Ellipse(dc, 1, 1, 15, 15);
    SelectObject(dc, GetStockObject(DC_BRUSH));
    SetDCBrushColor(dc, RGB(40, 40, 40));
    const POINT patch[5] = {{8, 5}, {11, 7}, {10, 10}, {6, 10}, {5, 7}};
    Polygon(dc, patch, 5);
    SelectObject(dc, keptBrush);
    SelectObject(dc, keptPen);
    DeleteObject(face);
    DeleteObject(pen);
  });
}

}  // namespace brindlemark::gallery
