/*
 * Turns a surface size, a picture size and a measured caption into four rectangles. The client and
 * content rectangles come first, then one of three paths is taken: caption alone, picture alone,
 * or both as one centred block. The caption's size is known only after the callback has run, so
 * placement waits for it. Sums run in 64 bits and are narrowed on storing.
 */
#include "controls/button_xp/layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace brindlemark {
namespace {

// The layout works in 64 bits and stores each side held to 32 bits, so that no picture size
// or surface size can overflow.
int32_t Store(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int64_t Half64(int64_t x) { return x / 2; }

// A scale size less one, rounded to the nearest whole pixel, halves to even.
int32_t LastPixel(float scaleSize) {
  // NaN has to be caught before the clamp, and the 9.0e18 bounds fit in 64 bits, so the cast below
  // is always defined. A size of 0 gives -1.
  const double value = std::nearbyint(static_cast<double>(scaleSize) - 1.0);
  if (std::isnan(value)) return 0;
  return Store(static_cast<int64_t>(std::clamp(value, -9.0e18, 9.0e18)));
}

// The far sides are built from the stored left and top, so a held origin still keeps its width and
// height unless the far side is held too.
void Place(RectI& rect, int64_t left, int64_t top, int64_t width, int64_t height) {
  rect.left = Store(left);
  rect.top = Store(top);
  rect.right = Store(int64_t{rect.left} + width);
  rect.bottom = Store(int64_t{rect.top} + height);
}

}  // namespace

// With content from 4 to 96 and a caption 101 wide, Half64(-9) is -4, so the caption runs from 0
// to 101.
void CentreInContent(const RectI& contentRect, RectI& captionRect) {
  const int64_t w = int64_t{captionRect.right} - captionRect.left;
  const int64_t h = int64_t{captionRect.bottom} - captionRect.top;
  const int64_t cw = int64_t{contentRect.right} - contentRect.left;
  const int64_t ch = int64_t{contentRect.bottom} - contentRect.top;
  Place(captionRect, contentRect.left + Half64(cw - w), contentRect.top + Half64(ch - h), w, h);
}

void LayOutContent(const LayoutInput& input, RectI& clientRect, RectI& contentRect,
                   RectI& captionRect, RectI& pictureRect,
                   const std::function<void()>& measureCaption) {
  clientRect = {0, 0, LastPixel(input.scaleWidth), LastPixel(input.scaleHeight)};
  contentRect = {Store(int64_t{clientRect.left} + 4), Store(int64_t{clientRect.top} + 4),
                 Store(int64_t{clientRect.right} - 4 + 1),
                 Store(int64_t{clientRect.bottom} - 4 + 1)};

  const int64_t cl = contentRect.left;
  const int64_t ct = contentRect.top;
  const int64_t cw = int64_t{contentRect.right} - contentRect.left;
  const int64_t ch = int64_t{contentRect.bottom} - contentRect.top;
  const int64_t pw = input.pictureWidth;
  const int64_t ph = input.pictureHeight;

  if (!input.hasPicture) {
    captionRect = contentRect;
    if (measureCaption) measureCaption();
    return;
  }
  if (!input.hasCaption) {
    Place(pictureRect, cl + Half64(cw - pw), ct + Half64(ch - ph), pw, ph);
    return;
  }

  // The callback takes no arguments: it must work on the very rectangle passed here as
  // captionRect. Only the resulting size is used below, since Place overwrites its position.
  captionRect = contentRect;
  if (measureCaption) measureCaption();
  const int64_t capW = int64_t{captionRect.right} - captionRect.left;
  const int64_t capH = int64_t{captionRect.bottom} - captionRect.top;

  switch (input.picturePosition) {
    case 0:  // picture above the caption
      Place(pictureRect, cl + Half64(cw - pw), ct + Half64(ch - (ph + kPictureGap + capH)), pw,
            ph);
      Place(captionRect, cl + Half64(cw - capW), int64_t{pictureRect.bottom} + kPictureGap, capW,
            capH);
      break;
    case 2:  // picture right of the caption
      Place(captionRect, cl + Half64(cw - (pw + kPictureGap + capW)), ct + Half64(ch - capH),
            capW, capH);
      Place(pictureRect, int64_t{captionRect.right} + kPictureGap, ct + Half64(ch - ph), pw, ph);
      break;
    case 3:  // picture below the caption
      Place(captionRect, cl + Half64(cw - capW), ct + Half64(ch - (ph + kPictureGap + capH)),
            capW, capH);
      Place(pictureRect, cl + Half64(cw - pw), int64_t{captionRect.bottom} + kPictureGap, pw, ph);
      break;
    case 1:  // picture left of the caption
    default:
      // For example, content (4, 4, 96, 26), a 16 x 16 picture and a 40 x 14 caption make a block
      // 60 wide: the picture starts at 4 + 16 = 20, the caption at 36 + 4 = 40.
      Place(pictureRect, cl + Half64(cw - (pw + kPictureGap + capW)), ct + Half64(ch - ph), pw,
            ph);
      Place(captionRect, int64_t{pictureRect.right} + kPictureGap, ct + Half64(ch - capH), capW,
            capH);
      break;
  }
}

}  // namespace brindlemark
