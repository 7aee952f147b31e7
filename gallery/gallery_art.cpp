/*
 * Draws pictures in memory with GDI and returns them as picture objects, or null when the bitmap,
 * the DC or the picture cannot be made. Both public functions hand a painting lambda to one shared
 * helper, which prepares the drawing surface, runs the lambda and wraps the finished bitmap.
 */
#include "gallery/gallery_art.h"

#include "basics/gdi_guards.h"
#include "forms/picture.h"

namespace brindlemark::gallery {
namespace {

// A bitmap compatible with the screen, drawn by `paint` on a memory DC.
template <typename Paint>
PictureRef Drawn(int width, int height, Paint&& paint) {
  gdi::OwnedBitmap bitmap;
  {
    gdi::MemoryDc dc;
    {
      const gdi::WindowDc screen(nullptr);
      dc = gdi::MemoryDc(screen.get());
      // Made from the screen's DC: a new memory DC holds a monochrome bitmap, so one compatible
      // with it would have no colours.
      bitmap.Reset(CreateCompatibleBitmap(screen.get(), width, height));
    }
    if (!dc || !bitmap) return nullptr;
    const gdi::Selection drawn(dc.get(), bitmap.get());
    paint(dc.get());
  }
  // The inner block has ended here, so the selection and DC guards are gone before the picture
  // takes the bitmap.
  auto picture = forms::Picture::FromBitmap(bitmap.get(), true);
  if (!picture) return nullptr;
  (void)bitmap.Release();  // the picture's now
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
      // A height of 50 gives stripes at 0, 20 and 40: light, darker, light. The last reaches 60
      // and is cut off by the bitmap's edge.
      Fill(dc, stripe, (top / kStripe) % 2 == 0 ? RGB(214, 234, 200) : RGB(190, 220, 172));
    }
  });
}

PictureRef BallPicture(bool hover) {
  return Drawn(16, 16, [&](HDC dc) {
    Fill(dc, RECT{0, 0, 16, 16}, kArtKey);
    const gdi::OwnedPen pen(CreatePen(PS_SOLID, 1, RGB(40, 40, 40)));
    const gdi::OwnedBrush face(CreateSolidBrush(hover ? RGB(255, 200, 40) : RGB(255, 255, 255)));
    const gdi::Selection penSelected(dc, pen.get());
    gdi::Selection brushSelected(dc, face.get());
    // Right and bottom are exclusive, so the ball keeps a margin of key colour on each side.
    Ellipse(dc, 1, 1, 15, 15);
    brushSelected.Select(dc, GetStockObject(DC_BRUSH));
    SetDCBrushColor(dc, RGB(40, 40, 40));
    const POINT patch[5] = {{8, 5}, {11, 7}, {10, 10}, {6, 10}, {5, 7}};
    Polygon(dc, patch, 5);
  });
}

}  // namespace brindlemark::gallery
