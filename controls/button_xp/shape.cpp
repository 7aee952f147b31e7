// Button_XP's size and window shape: at least 10 x 10 pixels (smaller sizes grow to 150 twips),
// the size in pixels and the focus rectangle kept for the painters, and in the rounded style the
// window region that cuts three pixels off each corner. Each resize ends with a repaint.
#include "basics/gdi_guards.h"
#include "controls/button_xp/button_xp.h"
#include "controls/button_xp/primitives.h"

namespace brindlemark {

void Button_XP::Resize() {
  if (container_ == nullptr) return;
  UserControlContainer& site = *container_;
  // Each of these raises Resize again at once; that run completes before this one goes on.
  if (site.ScaleWidth() < 10.0f) site.SetOuterWidth(150.0f);
  if (site.ScaleHeight() < 10.0f) site.SetOuterHeight(150.0f);
  const float width = site.ScaleWidth();
  const float height = site.ScaleHeight();
  g_Width = RoundHalfEven(width);
  g_Height = RoundHalfEven(height);
  g_FocusRect = {4, 4, RoundHalfEven(width - 4.0f), RoundHalfEven(height - 4.0f)};
  if (StyleOf(ButtonStyle_) == ButtonXpStyle::kRounded) {
    MakeButtonRegion();
  } else if (g_Region != nullptr) {
    // A shape the window refused to drop is still on it: the member keeps saying so, and the
    // next resize in this style tries again.
    if (SetWindowRgn(site.Hwnd(), nullptr, TRUE) != 0) g_Region = nullptr;
  }
  Refresh();
}

void Button_XP::MakeButtonRegion() {
  const int32_t w = g_Width;
  const int32_t h = g_Height;
  gdi::OwnedRegion region(CreateRectRgn(0, 0, w, h));
  {
    const gdi::OwnedRegion scratch(CreateRectRgn(0, 0, 0, 0));
    // Three pixels off each corner: two along the top or bottom edge, one down the side.
    const RECT pieces[8] = {
        {0, 0, 2, 1},         {0, h - 1, 2, h},         {w - 2, 0, w, 1},
        {w - 2, h - 1, w, h}, {0, 1, 1, 2},             {0, h - 2, 1, h - 1},
        {w - 1, 1, w, 2},     {w - 1, h - 2, w, h - 1},
    };
    for (int i = 0; i < 8; ++i) {
      const gdi::OwnedRegion piece(
          CreateRectRgn(pieces[i].left, pieces[i].top, pieces[i].right, pieces[i].bottom));
      if (i % 2 == 0) {
        CombineRgn(scratch.get(), region.get(), piece.get(), RGN_DIFF);
      } else {
        CombineRgn(region.get(), scratch.get(), piece.get(), RGN_DIFF);
      }
    }
  }
  // Without a region to give, the window keeps its shape (handing it none would take the shape
  // off while g_Region still named one).
  if (!region) return;
  HWND window = Site().Hwnd();
  // What the shape cuts off, in the parent's coordinates: the parent shows it again. The window
  // itself is not redrawn by the system (a redraw moves and repaints the window once more, a
  // third of a resize under Wine): the repaint that ends the resize shows the image through the
  // new shape.
  HWND parent = GetParent(window);
  const gdi::OwnedRegion cut(CreateRectRgn(0, 0, w, h));
  const bool redrawHere = parent == nullptr || !cut ||
                          CombineRgn(cut.get(), cut.get(), region.get(), RGN_DIFF) == ERROR;
  // From here the window owns the region; one it did not take stays ours and goes with the
  // hold, and the window keeps the shape it had, which g_Region still names.
  if (SetWindowRgn(window, region.get(), redrawHere ? TRUE : FALSE) == 0) return;
  g_Region = region.Release();
  if (redrawHere) return;
  POINT origin{0, 0};
  MapWindowPoints(window, parent, &origin, 1);
  OffsetRgn(cut.get(), origin.x, origin.y);
  InvalidateRgn(parent, cut.get(), TRUE);
}

}  // namespace brindlemark
