/*
 * Translates raw Win32 input and screen metrics into the numbers a user control's events and scale
 * properties use, and pointer codes into system cursors. The functions keep no state of their own:
 * each works from its arguments, the keyboard state or the screen DC. The host's message handling
 * calls the button and shift functions, while its scaling code builds every unit conversion on the
 * pixel size of one unit.
 */
#include "forms/host/input_conventions.h"

#include <array>

#include "basics/gdi_guards.h"

namespace brindlemark::forms {

int16_t ButtonOfMessage(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      return kButtonLeft;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      return kButtonRight;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      return kButtonMiddle;
    default:
      return 0;
  }
}

int16_t ButtonsHeld(WPARAM mouseKeys) {
  int16_t held = 0;
  if ((mouseKeys & MK_LBUTTON) != 0) held = static_cast<int16_t>(held | kButtonLeft);
  if ((mouseKeys & MK_RBUTTON) != 0) held = static_cast<int16_t>(held | kButtonRight);
  if ((mouseKeys & MK_MBUTTON) != 0) held = static_cast<int16_t>(held | kButtonMiddle);
  return held;
}

int16_t ShiftFromMouseKeys(WPARAM mouseKeys) {
  int16_t shift = 0;
  if ((mouseKeys & MK_SHIFT) != 0) shift = static_cast<int16_t>(shift | kShiftShift);
  if ((mouseKeys & MK_CONTROL) != 0) shift = static_cast<int16_t>(shift | kShiftCtrl);
  // Mouse messages carry no MK_ flag for Alt, so it is read from the key state, whose sign bit is
  // set while the key is down.
  if (GetKeyState(VK_MENU) < 0) shift = static_cast<int16_t>(shift | kShiftAlt);
  return shift;
}

int16_t ShiftFromKeyboard() {
  int16_t shift = 0;
  if (GetKeyState(VK_SHIFT) < 0) shift = static_cast<int16_t>(shift | kShiftShift);
  if (GetKeyState(VK_CONTROL) < 0) shift = static_cast<int16_t>(shift | kShiftCtrl);
  if (GetKeyState(VK_MENU) < 0) shift = static_cast<int16_t>(shift | kShiftAlt);
  return shift;
}

// Converting between units divides one result by another. At 96 dpi a twip is 1/15 pixel and a
// character cell 8 pixels across, 16 down.
float PixelsPerUnit(ScaleUnit unit, int dpi, bool vertical) {
  const float inch = static_cast<float>(dpi);
  switch (unit) {
    case ScaleUnit::kTwips: return inch / 1440.0f;
    case ScaleUnit::kPoints: return inch / 72.0f;
    case ScaleUnit::kPixels: return 1.0f;
    // A character cell is 120 twips wide and 240 twips high.
    case ScaleUnit::kCharacters: return inch * (vertical ? 240.0f : 120.0f) / 1440.0f;
    case ScaleUnit::kInches: return inch;
    case ScaleUnit::kMillimeters: return inch / 25.4f;
    case ScaleUnit::kCentimeters: return inch / 2.54f;
    case ScaleUnit::kHimetric: return inch / 2540.0f;
    // Falls out to 0, which callers must test before dividing; Scale and SetSurfaceScaleUnit throw
    // on it.
    case ScaleUnit::kUser: break;
  }
  return 0.0f;
}

namespace {
// Pointer codes 1..15 in order.
const std::array<LPCWSTR, 15> kSystemCursors = {
    IDC_ARROW,    IDC_CROSS,  IDC_IBEAM,  IDC_ICON,     IDC_SIZEALL,
    IDC_SIZENESW, IDC_SIZENS, IDC_SIZENWSE, IDC_SIZEWE, IDC_UPARROW,
    IDC_WAIT,     IDC_NO,     IDC_APPSTARTING, IDC_HELP, IDC_SIZEALL};
}  // namespace

LPCWSTR SystemCursorForPointer(int16_t pointerCode) {
  // Codes start at 1 and the table at 0, so code 15 reads index 14.
  if (pointerCode < 1 || pointerCode > 15) return nullptr;
  return kSystemCursors[static_cast<size_t>(pointerCode - 1)];
}

bool IsKnownPointerCode(int16_t pointerCode) {
  // These two have no table entry, so they are accepted by name.
  return pointerCode == kPointerDefault || pointerCode == kPointerCustom ||
         SystemCursorForPointer(pointerCode) != nullptr;
}

int ScreenDpi(bool vertical) {
  const gdi::WindowDc screen(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen.get(), vertical ? LOGPIXELSY : LOGPIXELSX) : 96;
  // A failed query reports 0; 96 keeps TwipsPerPixel from dividing by zero.
  return dpi > 0 ? dpi : 96;
}

}  // namespace brindlemark::forms
