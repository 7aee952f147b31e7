// How the user-control host turns window messages into the arguments its events carry:
// Button 1 left, 2 right, 4 middle; Shift bits 1 Shift, 2 Ctrl, 4 Alt; positions in the
// surface's scale unit.
#pragma once

#include <windows.h>

#include <cstdint>

#include "forms/user_control.h"

namespace brindlemark::forms {

inline constexpr int16_t kButtonLeft = 1;
inline constexpr int16_t kButtonRight = 2;
inline constexpr int16_t kButtonMiddle = 4;
inline constexpr int16_t kShiftShift = 1;
inline constexpr int16_t kShiftCtrl = 2;
inline constexpr int16_t kShiftAlt = 4;


// The button a press, release or double-click message names; 0 for any other message.
int16_t ButtonOfMessage(UINT message);
// The buttons held according to a mouse message's wParam, as a bit set of the Button values.
int16_t ButtonsHeld(WPARAM mouseKeys);
// Shift bits from a mouse message's wParam (Shift, Ctrl) and the Alt key's present state.
int16_t ShiftFromMouseKeys(WPARAM mouseKeys);
// Shift bits from the keyboard's present state.
int16_t ShiftFromKeyboard();

// Twips per pixel along one axis at `dpi` pixels per inch.
inline float TwipsPerPixel(int dpi) { return 1440.0f / static_cast<float>(dpi); }
// Size of one `unit` in pixels along an axis with `dpi`; 0 for the user-defined unit, which
// this host does not offer.
float PixelsPerUnit(ScaleUnit unit, int dpi, bool vertical);
// A HIMETRIC length (hundredths of a millimetre) in pixels at `dpi`.
inline float HimetricToPixels(float himetric, int dpi) {
  return himetric * static_cast<float>(dpi) / 2540.0f;
}

// The system cursor a pointer code names (1..15), or nullptr: 0 is the window class's own
// arrow, 99 the custom picture, other codes are not accepted.
LPCWSTR SystemCursorForPointer(int16_t pointerCode);
bool IsKnownPointerCode(int16_t pointerCode);
inline constexpr int16_t kPointerDefault = 0;
inline constexpr int16_t kPointerCustom = 99;

// The screen's pixels per inch across (false) or down (true).
int ScreenDpi(bool vertical);

}  // namespace brindlemark::forms
