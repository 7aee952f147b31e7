// Button_XP's repaint: the whole face composed afresh in the surface's persistent image, and
// shown when complete.
//
// Until the picture and caption painters are in place this paints the clear, the background, the
// border or rounded face, the layout, the dotted focus rectangle and a plain caption in the
// layout's caption rectangle.
#include "controls/button_xp/button_xp.h"
#include "controls/button_xp/primitives.h"

#include <algorithm>
#include <limits>

namespace brindlemark {
namespace {

// The caption in the fore colour (grey when disabled), laid out as MeasureCaption measured it.
void DrawPlainCaption(HDC dc, const std::wstring& caption, const RectI& where,
                      DRAWTEXTPARAMS& params, COLORREF colour) {
  RECT area = ToRECT(where);
  const int length = static_cast<int>(
      std::min<size_t>(caption.size(), static_cast<size_t>(std::numeric_limits<int>::max())));
  const COLORREF kept = SetTextColor(dc, colour);
  DrawTextExW(dc, const_cast<wchar_t*>(caption.c_str()), length, &area, DT_WORDBREAK | DT_CENTER,
              &params);
  SetTextColor(dc, kept);
}

}  // namespace

void Button_XP::Refresh() {
  if (container_ == nullptr) return;
  UserControlContainer& site = *container_;
  site.SetPersistentImage(true);
  site.Clear();
  PaintBackground();
  if (ButtonStyle_ != 4) PaintBorder();
  CalcLayout();
  HDC dc = site.SurfaceDc();
  if (dc != nullptr) {
    if (g_HasFocus == 1 && ShowFocusRect_ == kTrue && ButtonStyle_ != 3) {
      const RECT focus = ToRECT(g_FocusRect);
      DrawFocusRect(dc, &focus);
    }
    const COLORREF text =
        site.Enabled() ? SysColorToRGB(ForeColor_) : GetSysColor(COLOR_GRAYTEXT);
    DrawPlainCaption(dc, Caption_, g_CaptionRect, g_TextParams, text);
  }
  site.SetPersistentImage(false);
}

}  // namespace brindlemark
