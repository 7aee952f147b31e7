// Where Button_XP puts its caption and its picture: the arithmetic of CalcLayout and of the
// centring in MeasureCaption. Portable (no windows.h); the control's CalcLayout and
// MeasureCaption (layout_win32.cpp) call these with the control's own rectangles and measure
// the caption with the system's text layout.
#pragma once

#include <cstdint>
#include <functional>

#include "controls/button_xp/rect.h"

namespace brindlemark {

// The gap between picture and caption, in every picture position.
inline constexpr int32_t kPictureGap = 4;

// x / 2 with the fraction dropped toward zero: Half(7) is 3, Half(-7) is -3.
constexpr int32_t Half(int32_t x) { return x / 2; }

// What the layout reads of the control.
struct LayoutInput {
  // The surface's inner size in its scale unit (pixels).
  float scaleWidth = 0;
  float scaleHeight = 0;
  bool hasPicture = false;  // a picture object with an image is there (an empty one is none)
  bool hasCaption = false;  // Caption is not empty
  int32_t pictureWidth = 0;
  int32_t pictureHeight = 0;
  // 0 above, 1 left of, 2 right of, 3 below the caption. Any other value is laid out as 1, the
  // default: the picture keeps its place beside the caption rather than the place of an older
  // layout.
  int32_t picturePosition = 1;
};

// CalcLayout: sets clientRect to (0, 0, W - 1, H - 1), W and H the scale size rounded (halves
// to even), and contentRect to it less 4 on the left and top and 3 on the right and bottom.
// Then, without a picture: captionRect := contentRect and measureCaption(); pictureRect is not
// touched. A picture and no caption: the picture centred in the content, captionRect not
// touched. Both: captionRect := contentRect, measureCaption(), and the two placed by
// picturePosition with kPictureGap between them, the whole block centred. Nothing is clamped:
// a rectangle larger than the content reaches past it on both sides. Sums that would leave 32
// bits are held at the 32-bit limits.
//
// measureCaption is MeasureCaption: it finds captionRect set to contentRect and leaves it sized
// to the caption and centred in contentRect.
void LayOutContent(const LayoutInput& input, RectI& clientRect, RectI& contentRect,
                   RectI& captionRect, RectI& pictureRect,
                   const std::function<void()>& measureCaption);

// MeasureCaption's last step: the measured captionRect, keeping its width and height, centred
// in contentRect (Half of the differences, so a larger caption reaches past on both sides).
void CentreInContent(const RectI& contentRect, RectI& captionRect);

}  // namespace brindlemark
