// Button_XP's layout with the system's text measuring: CalcLayout and MeasureCaption over the
// portable arithmetic of layout.h.
#include "controls/button_xp/button_xp.h"
#include "controls/button_xp/layout.h"
#include "controls/button_xp/primitives.h"
#include "forms/picture.h"

#include <algorithm>
#include <limits>

namespace brindlemark {
namespace {

static_assert(sizeof(DRAWTEXTPARAMS) == 20, "the text calls take a 20-byte DRAWTEXTPARAMS");
constexpr UINT kMeasureFormat = DT_CALCRECT | DT_WORDBREAK | DT_VCENTER | DT_CENTER;  // 0x415

}  // namespace

void Button_XP::CalcLayout() {
  if (container_ == nullptr) return;
  UserControlContainer& site = *container_;
  LayoutInput input;
  input.scaleWidth = site.ScaleWidth();
  input.scaleHeight = site.ScaleHeight();
  input.hasPicture = forms::HasImage(Picture_);  // an empty picture lays out as none
  input.hasCaption = !Caption_.empty();
  input.pictureWidth = PictureWidth_;
  input.pictureHeight = PictureHeight_;
  input.picturePosition = PicturePosition_;
  LayOutContent(input, g_ClientRect, g_ContentRect, g_CaptionRect, g_PictureRect,
                [this] { MeasureCaption(); });
}

void Button_XP::MeasureCaption() {
  g_TextParams.cbSize = sizeof(DRAWTEXTPARAMS);
  g_TextParams.iTabLength = 1;
  g_TextParams.iLeftMargin = 1;
  g_TextParams.iRightMargin = 1;
  HDC dc = container_ != nullptr ? container_->SurfaceDc() : nullptr;
  RECT area = ToRECT(g_CaptionRect);
  if (dc != nullptr) {
    const int length = static_cast<int>(
        std::min<size_t>(Caption_.size(), static_cast<size_t>(std::numeric_limits<int>::max())));
    // With DT_CALCRECT the call only changes the rectangle to the text's extent; it writes
    // nothing into the text (no DT_MODIFYSTRING).
    DrawTextExW(dc, const_cast<wchar_t*>(Caption_.c_str()), length, &area, kMeasureFormat,
                &g_TextParams);
  }
  // A failed measure leaves the rectangle as given, the content rectangle.
  g_CaptionRect = FromRECT(area);
  CentreInContent(g_ContentRect, g_CaptionRect);
}

}  // namespace brindlemark
