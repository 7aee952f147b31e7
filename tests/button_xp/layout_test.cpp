// Button_XP's layout arithmetic: content rectangle, caption centring and the four picture
// positions, with the caption's measured size given.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

#include "controls/button_xp/layout.h"

namespace brindlemark {

std::ostream& operator<<(std::ostream& out, const RectI& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

const RectI kUntouched{-99, -99, -99, -99};

struct Laid {
  RectI client, content, caption = kUntouched, picture = kUntouched;
  int measured = 0;  // how often the caption was measured
};

// Lays out a control of width x height whose caption measures captionW x captionH, the way
// MeasureCaption does: the text's extent at the given rectangle's top-left, then centred.
Laid LayOut(float width, float height, bool picture, bool caption, int32_t pw, int32_t ph,
            int32_t position, int32_t captionW = 40, int32_t captionH = 13) {
  Laid laid;
  LayoutInput input{width, height, picture, caption, pw, ph, position};
  LayOutContent(input, laid.client, laid.content, laid.caption, laid.picture, [&] {
    ++laid.measured;
    EXPECT_EQ(laid.caption, laid.content) << "measured inside the content rectangle";
    laid.caption.right = laid.caption.left + captionW;
    laid.caption.bottom = laid.caption.top + captionH;
    CentreInContent(laid.content, laid.caption);
  });
  return laid;
}

TEST(CalcLayout, CaptionAloneIsCentredInTheContent) {
  const Laid laid = LayOut(100, 30, false, true, 32, 32, 1);
  EXPECT_EQ(laid.client, (RectI{0, 0, 99, 29}));
  EXPECT_EQ(laid.content, (RectI{4, 4, 96, 26}));
  EXPECT_EQ(laid.caption, (RectI{30, 8, 70, 21}));
  EXPECT_EQ(laid.picture, kUntouched);
  EXPECT_EQ(laid.measured, 1);
}

// Without a picture the caption is measured (an empty one too) and centred whatever the
// position says; with a picture and no caption the picture is centred, not measured against
// anything, and reaches past a content rectangle it does not fit (half(-15) = -7).
TEST(CalcLayout, OneOfTheTwoIsCentredWhateverThePosition) {
  for (int32_t position : {0, 1, 2, 3, 9, -1}) {
    Laid laid = LayOut(100, 30, false, true, 32, 32, position);
    EXPECT_EQ(laid.caption, (RectI{30, 8, 70, 21})) << position;
    laid = LayOut(100, 30, false, false, 32, 32, position, 0, 0);
    EXPECT_EQ(laid.caption, (RectI{50, 15, 50, 15})) << position;
    EXPECT_EQ(laid.measured, 1);

    laid = LayOut(75, 25, true, false, 32, 32, position);
    EXPECT_EQ(laid.content, (RectI{4, 4, 71, 21})) << position;
    EXPECT_EQ(laid.picture, (RectI{21, -3, 53, 29})) << position;
    EXPECT_EQ(laid.caption, kUntouched) << position;
    EXPECT_EQ(laid.measured, 0);
  }
}

// 120 x 40, picture 16 x 16, caption 40 x 13: content (4, 4, 116, 36), 4 pixels between them.
TEST(CalcLayout, FourPicturePositions) {
  struct Case {
    int32_t position;
    RectI picture, caption;
  };
  const Case cases[] = {
      // The stack is 33 high in 32: it starts at the content's top and ends a pixel below.
      {0, {52, 4, 68, 20}, {40, 24, 80, 37}},
      {1, {30, 12, 46, 28}, {50, 13, 90, 26}},
      {2, {74, 12, 90, 28}, {30, 13, 70, 26}},
      {3, {52, 21, 68, 37}, {40, 4, 80, 17}},
      // Any other value: laid out as the default, 1.
      {4, {30, 12, 46, 28}, {50, 13, 90, 26}},
      {-1, {30, 12, 46, 28}, {50, 13, 90, 26}},
  };
  for (const Case& c : cases) {
    const Laid laid = LayOut(120, 40, true, true, 16, 16, c.position);
    EXPECT_EQ(laid.content, (RectI{4, 4, 116, 36}));
    EXPECT_EQ(laid.picture, c.picture) << "position " << c.position;
    EXPECT_EQ(laid.caption, c.caption) << "position " << c.position;
    EXPECT_EQ(laid.measured, 1);
  }
}

// Half drops the fraction toward zero, so an odd overhang puts the extra pixel after the
// content, and a block larger than the content reaches past it on both sides, unclamped.
TEST(CalcLayout, LargerThanTheContentIsNotClamped) {
  EXPECT_EQ(Half(7), 3);
  EXPECT_EQ(Half(-7), -3);
  // Caption 200 x 50 in 100 x 30: half(92 - 200) = -54, half(22 - 50) = -14.
  const Laid laid = LayOut(100, 30, false, true, 0, 0, 1, 200, 50);
  EXPECT_EQ(laid.caption, (RectI{-50, -10, 150, 40}));
  // A failed measure leaves the caption as the content rectangle.
  Laid failed;
  LayOutContent(LayoutInput{100, 30, false, true, 0, 0, 1}, failed.client, failed.content,
                failed.caption, failed.picture, [&] { CentreInContent(failed.content, failed.caption); });
  EXPECT_EQ(failed.caption, (RectI{4, 4, 96, 26}));
}

// The surface's sizes are rounded to whole pixels, halves to even.
TEST(CalcLayout, ScaleSizeRoundsHalvesToEven) {
  EXPECT_EQ(LayOut(100.5f, 30.5f, false, true, 0, 0, 1).client, (RectI{0, 0, 100, 30}));
  EXPECT_EQ(LayOut(101.5f, 31.5f, false, true, 0, 0, 1).client, (RectI{0, 0, 100, 30}));
  EXPECT_EQ(LayOut(100.4f, 30.6f, false, true, 0, 0, 1).client, (RectI{0, 0, 99, 30}));
}

// Picture sizes at the ends of 32 bits overflow nothing: each rectangle keeps its size.
TEST(CalcLayout, ExtremePictureSizesKeepTheirSize) {
  for (int32_t size : {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
    for (int32_t position : {0, 1, 2, 3}) {
      const Laid laid = LayOut(120, 40, true, true, size, size, position);
      EXPECT_EQ(int64_t{laid.picture.right} - laid.picture.left, size) << position;
      EXPECT_EQ(int64_t{laid.picture.bottom} - laid.picture.top, size) << position;
      EXPECT_EQ(int64_t{laid.caption.right} - laid.caption.left, 40) << position;
    }
  }
}

// The pressed shift and the hover lift move all four sides; at the 32-bit limits a side stays
// there instead of overflowing.
TEST(ShiftedBy, MovesEverySideAndHoldsToTheLimits) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  EXPECT_EQ(ShiftedBy(RectI{21, -3, 53, 29}, 1), (RectI{22, -2, 54, 30}));
  EXPECT_EQ(ShiftedBy(RectI{21, -3, 53, 29}, -3), (RectI{18, -6, 50, 26}));
  EXPECT_EQ(ShiftedBy(RectI{kMin, kMin + 1, kMax - 1, kMax}, 1),
            (RectI{kMin + 1, kMin + 2, kMax, kMax}));
  EXPECT_EQ(ShiftedBy(RectI{kMin, kMin + 2, 0, kMax}, -3), (RectI{kMin, kMin, -3, kMax - 3}));
}

}  // namespace
}  // namespace brindlemark
