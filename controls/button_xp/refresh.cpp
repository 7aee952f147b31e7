// Button_XP's repaint: the whole face composed afresh in the surface's persistent image, and
// shown when complete.
//
// The clear, the background, the border or rounded face, the layout, the picture, the dotted
// focus rectangle and the caption.
#include "controls/button_xp/button_xp.h"
#include "controls/button_xp/primitives.h"

namespace brindlemark {

void Button_XP::Refresh() {
  if (container_ == nullptr) return;
  UserControlContainer& site = *container_;
  site.SetPersistentImage(true);
  site.Clear();
  PaintBackground();
  if (ButtonStyle_ != 4) PaintBorder();
  CalcLayout();
  DrawPicture();
  HDC dc = site.SurfaceDc();
  if (dc != nullptr) {
    if (g_HasFocus == 1 && ShowFocusRect_ == kTrue && ButtonStyle_ != 3) {
      const RECT focus = ToRECT(g_FocusRect);
      DrawFocusRect(dc, &focus);
    }
  }
  DrawCaption();
  site.SetPersistentImage(false);
}

}  // namespace brindlemark
