// The user-control host's units and sizes: the DPI that twips, points and HIMETRIC become
// pixels by (the screen's, renewed when its metrics change, or the placement's own), the
// surface's inner size in its scale unit, the outer size in twips, the control's place in the
// parent's unit, and the conversions between units.
#include "forms/host/call_guard.h"
#include "forms/host/input_conventions.h"
#include "forms/host/user_control_host.h"

#include <cmath>

namespace brindlemark::forms {

void UserControlHost::RenewMetrics() {
  if (followsScreen_) ApplyDpi(ScreenDpi(false), ScreenDpi(true));
}

void UserControlHost::SetDpi(int dpiX, int dpiY) {
  if (dpiX <= 0 || dpiY <= 0) return;
  followsScreen_ = false;
  ApplyDpi(dpiX, dpiY);
}

void UserControlHost::ApplyDpi(int dpiX, int dpiY) {
  if (dpiX == dpiX_ && dpiY == dpiY_) return;
  dpiX_ = dpiX;
  dpiY_ = dpiY;
  SelectSurfaceFont();
  if (Live()) {
    CallGuard guard(*this);
    control_->Resize();
  }
}

// The client size as of the last WM_SIZE, which comes before the control's Resize.
float UserControlHost::ScaleWidth() {
  return hwnd_ != nullptr ? PixelsToScale(clientWidth_, false) : 0.0f;
}

float UserControlHost::ScaleHeight() {
  return hwnd_ != nullptr ? PixelsToScale(clientHeight_, true) : 0.0f;
}

void UserControlHost::SetSurfaceScaleUnit(ScaleUnit unit) {
  if (PixelsPerUnit(unit, 96, false) == 0.0f) {
    throw ContainerRefusal("Invalid property value");
  }
  scaleUnit_ = unit;
}

RECT UserControlHost::OuterRect() const {
  RECT outer{};
  if (hwnd_ != nullptr) GetWindowRect(hwnd_, &outer);
  return outer;
}

float UserControlHost::OuterWidth() {
  const RECT outer = OuterRect();
  return static_cast<float>(outer.right - outer.left) * TwipsPerPixel(dpiX_);
}

float UserControlHost::OuterHeight() {
  const RECT outer = OuterRect();
  return static_cast<float>(outer.bottom - outer.top) * TwipsPerPixel(dpiY_);
}

void UserControlHost::SetOuterPixels(int width, int height) {
  // The window answers with WM_SIZE at once, which raises Resize before this returns.
  SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void UserControlHost::SetOuterWidth(float twips) {
  if (hwnd_ == nullptr) return;
  const RECT outer = OuterRect();
  SetOuterPixels(TwipsToPixels(twips, false), outer.bottom - outer.top);
}

void UserControlHost::SetOuterHeight(float twips) {
  if (hwnd_ == nullptr) return;
  const RECT outer = OuterRect();
  SetOuterPixels(outer.right - outer.left, TwipsToPixels(twips, true));
}

// The outer rectangle in the parent's client pixels.
RECT UserControlHost::PlaceInParent() const {
  RECT outer = OuterRect();
  MapWindowPoints(HWND_DESKTOP, parent_, reinterpret_cast<POINT*>(&outer), 2);
  return outer;
}

float UserControlHost::HostLeft() {
  if (hwnd_ == nullptr) return 0;
  return ScaleX(static_cast<float>(PlaceInParent().left), ScaleUnit::kPixels, parentScaleUnit_);
}

float UserControlHost::HostTop() {
  if (hwnd_ == nullptr) return 0;
  return ScaleY(static_cast<float>(PlaceInParent().top), ScaleUnit::kPixels, parentScaleUnit_);
}

float UserControlHost::ScaleX(float value, ScaleUnit from, ScaleUnit to) {
  return Scale(value, from, to, false);
}

float UserControlHost::ScaleY(float value, ScaleUnit from, ScaleUnit to) {
  return Scale(value, from, to, true);
}

float UserControlHost::Scale(float value, ScaleUnit from, ScaleUnit to, bool vertical) const {
  const int dpi = Dpi(vertical);
  const float fromPixels = PixelsPerUnit(from, dpi, vertical);
  const float toPixels = PixelsPerUnit(to, dpi, vertical);
  if (fromPixels == 0.0f || toPixels == 0.0f) throw ContainerRefusal("Invalid property value");
  return value * fromPixels / toPixels;
}

float UserControlHost::PixelsToScale(int pixels, bool vertical) const {
  const float perUnit = PixelsPerUnit(scaleUnit_, Dpi(vertical), vertical);
  return perUnit == 0.0f ? static_cast<float>(pixels) : static_cast<float>(pixels) / perUnit;
}

int UserControlHost::TwipsToPixels(float twips, bool vertical) const {
  return static_cast<int>(std::lround(twips / TwipsPerPixel(Dpi(vertical))));
}

}  // namespace brindlemark::forms
