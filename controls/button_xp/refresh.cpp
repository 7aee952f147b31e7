// Button_XP's repaint, the control's one repaint entry: the whole face composed afresh in the
// surface's persistent image, in this order, and shown once complete. The host invalidates the
// window when the image is switched off, so the window never shows a half-painted face.
#include "controls/button_xp/button_xp.h"
#include "controls/button_xp/primitives.h"

namespace brindlemark {

void Button_XP::Refresh() {
  if (container_ == nullptr) return;
  UserControlContainer& site = *container_;
  site.SetPersistentImage(true);
  // To the surface background colour; but the rounded face paints every pixel of a surface of
  // its size itself, so there the clear would not show (and costs a face's worth of pixels).
  const bool faceCoversSurface = ButtonStyle_ == 3 && g_Width > 0 && g_Height > 0 &&
                                 g_Width >= RoundHalfEven(site.ScaleWidth()) &&
                                 g_Height >= RoundHalfEven(site.ScaleHeight());
  if (!faceCoversSurface) site.Clear();
  PaintBackground();
  if (ButtonStyle_ != 4) PaintBorder();  // in style 3 the whole rounded face
  CalcLayout();
  DrawPicture();
  // Over the picture and under the caption; the rounded style shows its focus ring instead.
  if (g_HasFocus == 1 && ShowFocusRect_ == kTrue && ButtonStyle_ != 3) {
    HDC dc = site.SurfaceDc();
    if (dc != nullptr) {
      const RECT focus = ToRECT(g_FocusRect);
      DrawFocusRect(dc, &focus);
    }
  }
  DrawCaption();
  site.SetPersistentImage(false);
}

}  // namespace brindlemark
