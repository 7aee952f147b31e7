// Button_XP's caption: drawn in the fore colour where the layout put it, shifted while pressed,
// embossed when disabled.
#include "controls/button_xp/button_xp.h"
#include "controls/button_xp/primitives.h"

#include <algorithm>
#include <limits>

namespace brindlemark {
namespace {

constexpr uint32_t kCaptionHighlight = 0x80000000u + COLOR_BTNHIGHLIGHT;  // 80000014
constexpr uint32_t kCaptionShadow = 0x80000000u + COLOR_BTNSHADOW;        // 80000010
// The measuring flags of MeasureCaption without DT_CALCRECT (0x415 less 0x400), so the text wraps
// as it was measured. DT_VCENTER affects only single-line text; the vertical centring comes from
// the rectangle.
constexpr UINT kCaptionFormat = DT_WORDBREAK | DT_VCENTER | DT_CENTER;    // 0x15

void DrawCaptionText(HDC dc, const std::wstring& caption, const RectI& where,
                     DRAWTEXTPARAMS& params) {
  RECT area = ToRECT(where);
  // Capped because a larger size cast to int could turn negative, and DrawTextExW takes -1 as
  // null-terminated.
  const int length = static_cast<int>(
      std::min<size_t>(caption.size(), static_cast<size_t>(std::numeric_limits<int>::max())));
  // Without DT_MODIFYSTRING the call writes nothing into the text.
  DrawTextExW(dc, const_cast<wchar_t*>(caption.c_str()), length, &area, kCaptionFormat, &params);
}

}  // namespace

// MeasureCaption must have run first: it sets g_CaptionRect and fills the cbSize and margins of
// g_TextParams.
void Button_XP::DrawCaption(const PaintState& state) {
  if (container_ == nullptr || Caption_.empty()) return;
  UserControlContainer& site = *container_;
  HDC dc = site.SurfaceDc();
  SetTextColor(dc, SysColorToRGB(ForeColor_));
  g_SavedRect = g_CaptionRect;
  if (state.pressed && PaintOf(ButtonStyle_).pressShifts) {
    g_CaptionRect = ShiftedBy(g_CaptionRect, 1);
  }
  if (site.Enabled()) {
    DrawCaptionText(dc, Caption_, g_CaptionRect, g_TextParams);
    // Otherwise each repaint while pressed would shift the already shifted rectangle again.
    g_CaptionRect = g_SavedRect;
    return;
  }
  const uint32_t fore = site.SurfaceForeColor();
  SetTextColor(dc, SysColorToRGB(kCaptionHighlight));
  // The highlight goes first, offset by 1, so that the shadow text covers their overlap and leaves
  // a light edge.
  DrawCaptionText(dc, Caption_, ShiftedBy(g_CaptionRect, 1), g_TextParams);
  SetTextColor(dc, SysColorToRGB(kCaptionShadow));
  DrawCaptionText(dc, Caption_, g_CaptionRect, g_TextParams);
  SetTextColor(dc, SysColorToRGB(fore));
}

}  // namespace brindlemark
