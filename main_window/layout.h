// frmMain's layout in twips (1/1440 inch), as designed; turned into pixels once, by the screen's
// real DPI, when the window is built. A control's place is relative to its parent's client area.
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

}  // namespace brindlemark::layout
