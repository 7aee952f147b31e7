// Button_XP's repaint, the control's one repaint entry: the whole face composed afresh in the
// surface's persistent image, in this order, and shown once complete. The host invalidates the
// window when the image is switched off, so the window never shows a half-painted face. What
// differs between the styles is the table below, a row a style: its background and border
// painters and the looks it changes.
#include "controls/button_xp/button_xp.h"
#include "controls/button_xp/primitives.h"

namespace brindlemark {
namespace {

using B = Button_XP;

}  // namespace

const Button_XP::StylePaint& Button_XP::PaintOf(int32_t buttonStyle) {
  // clang-format off
  static constexpr StylePaint kStylePaint[] = {
    //                 face                     dotted  covers   press   hover
    //                                          focus   surface  shifts  lifts
    /* kClassic    */ {&B::PaintClassicFace,    true,   false,   true,   false},
    /* kHoverEdge  */ {&B::PaintHoverEdgeFace,  true,   false,   true,   false},
    /* kFlat       */ {&B::PaintFlatFace,       true,   false,   false,  true},
    /* kRounded    */ {&B::PaintRoundedFace,    false,  true,    true,   false},
    /* kBorderless */ {&B::PaintPlainBackground, true,  false,   true,   false},
  };
  // clang-format on
  return kStylePaint[static_cast<int32_t>(StyleOf(buttonStyle))];
}

void Button_XP::Refresh() {
  if (container_ == nullptr) return;
  UserControlContainer& site = *container_;
  const StylePaint& paint = PaintOf(ButtonStyle_);
  const PaintState state{g_IsDown == 1, g_IsOver == 1, g_HasFocus == 1, !site.AmbientUserMode()};
  site.SetPersistentImage(true);
  // To the surface background colour; but a face that paints every pixel of a surface of its
  // size itself would hide the clear (which costs a face's worth of pixels).
  const bool faceCoversSurface = paint.faceCoversSurface && g_Width > 0 && g_Height > 0 &&
                                 g_Width >= RoundHalfEven(site.ScaleWidth()) &&
                                 g_Height >= RoundHalfEven(site.ScaleHeight());
  if (!faceCoversSurface) site.Clear();
  (this->*paint.face)(state);  // background and border
  CalcLayout();
  DrawPicture(state);
  // Over the picture and under the caption; the rounded style shows its focus ring instead.
  if (state.focused && ShowFocusRect_ == kTrue && paint.dottedFocus) {
    HDC dc = site.SurfaceDc();
    if (dc != nullptr) {
      const RECT focus = ToRECT(g_FocusRect);
      DrawFocusRect(dc, &focus);
    }
  }
  DrawCaption(state);
  site.SetPersistentImage(false);
}

}  // namespace brindlemark
