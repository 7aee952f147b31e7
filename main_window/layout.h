// frmMain's layout in twips (1/1440 inch), as designed, and the DPI it is turned into pixels by:
// the window's monitor's, grown as the system's text is larger than the design's (as dialog units
// grow with a dialog's font), and held down to what the work area holds. A control's place is
// relative to its parent's client area.
#pragma once

#include <array>

namespace brindlemark::layout {

struct TwipsRect {
  int left;
  int top;
  int width;
  int height;
};

inline constexpr int kClientWidth = 7365;
inline constexpr int kClientHeight = 3150;

// Frame1..Frame4 on the window; txt(i) and ComboN inside their frame.
inline constexpr std::array<TwipsRect, 4> kFrames{{
    {120, 120, 4335, 615},
    {120, 720, 4335, 615},
    {120, 1320, 4335, 615},
    {120, 1920, 4335, 615},
}};
inline constexpr TwipsRect kText{120, 240, 615, 285};
inline constexpr TwipsRect kCombo{840, 240, 3255, 315};
// The height a drop-down list may take below its field when opened: all eight teams.
inline constexpr int kComboDropDown = 8 * 240;
inline constexpr TwipsRect kSave{120, 2640, 4335, 375};
inline constexpr TwipsRect kImage1{4560, 240, 2775, 2745};

inline constexpr int kTwipsPerInch = 1440;

// Nearest pixel, halves away from zero (15 twips a pixel at 96 dpi).
constexpr int TwipsToPixels(int twips, int dpi) {
  const long long scaled = static_cast<long long>(twips) * dpi;
  const long long half = kTwipsPerInch / 2;
  return static_cast<int>(scaled >= 0 ? (scaled + half) / kTwipsPerInch
                                      : -((-scaled + half) / kTwipsPerInch));
}

// The text the layout was designed for: 8.25 points (165 twips), 11 pixels at 96 dpi.
inline constexpr int kDesignTextTwips = 165;
// Below this the layout does not shrink, whatever the work area: 491 x 210 pixels at 96 dpi are
// 245 x 105 here.
inline constexpr int kSmallestLayoutDpi = 48;

// The design's text height in whole pixels at `dpi`, as a font of that size comes out.
constexpr int DesignTextPixels(int dpi) { return TwipsToPixels(kDesignTextTwips, dpi); }

// The DPI the layout's twips become pixels by, for a window at `dpi` whose text (the system's
// message font) is `textPixels` high (its character height, without internal leading): `dpi`
// itself for text up to the design's size, and grown in proportion for larger text, so that each
// control keeps the room its text needs. Then as far down (to kSmallestLayoutDpi at the least)
// as the client area must go to fit `fitWidth` x `fitHeight` pixels (0 or less: no limit).
constexpr int LayoutDpi(int dpi, int textPixels, int fitWidth, int fitHeight) {
  const int design = DesignTextPixels(dpi);
  long long chosen = dpi;
  if (design > 0 && textPixels > design) {
    chosen = (static_cast<long long>(dpi) * textPixels + design / 2) / design;
  }
  auto fits = [&](int candidate) {
    return (fitWidth <= 0 || TwipsToPixels(kClientWidth, candidate) <= fitWidth) &&
           (fitHeight <= 0 || TwipsToPixels(kClientHeight, candidate) <= fitHeight);
  };
  int result = chosen > 100000 ? 100000 : static_cast<int>(chosen);
  while (result > kSmallestLayoutDpi && !fits(result)) --result;
  return result;
}

}  // namespace brindlemark::layout
