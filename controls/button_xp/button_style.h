// Button_XP's looks by the ButtonStyle property. The property keeps the stored integer as it
// is (any value loads, saves and reads back unchanged); painting goes by the style it names.
// Portable.
#pragma once

#include <cstdint>

namespace brindlemark {

enum class ButtonXpStyle : int32_t {
  // The classic 3D edge at rest, sunken while pressed, and the extra frame when focused.
  kClassic = 0,
  // The 3D edge only while hovered (raised) or pressed (sunken).
  kHoverEdge = 1,
  // BackColor, the hover and pressed colours and a ForeColor frame while hovered; the caption
  // does not move when pressed, the picture lifts over its silhouette when hovered.
  kFlat = 2,
  // The rounded face in the manner of the XP theme, and a window shape with cut corners.
  kRounded = 3,
  // Background, picture, focus rectangle and caption: no border.
  kBorderless = 4,
};

// The style a stored ButtonStyle paints in: 0 to 4 their own; every other value looks as
// kHoverEdge does (the plain background, the edge only while hovered or pressed).
constexpr ButtonXpStyle StyleOf(int32_t buttonStyle) {
  return buttonStyle >= 0 && buttonStyle <= 4 ? static_cast<ButtonXpStyle>(buttonStyle)
                                              : ButtonXpStyle::kHoverEdge;
}

}  // namespace brindlemark
