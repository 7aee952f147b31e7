// Button_XP's input: mouse, keyboard, focus and the access key turned into the interaction flags
// (g_HasFocus, g_IsDown, g_IsOver, g_KeyLatch), a repaint for each change, and the events raised
// to the host; the hover timer that sees the pointer leave. A click plays the click sound and
// opens the URL (sound_and_url.cpp).
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>

#include "controls/button_xp/button_xp.h"

namespace brindlemark {
namespace {

constexpr int16_t kSpace = 32;
constexpr int16_t kRightButton = 2;

}  // namespace

bool Button_XP::Inside(float x, float y) const {
  UserControlContainer& site = Site();
  return x >= 0.0f && y >= 0.0f && x < site.ScaleWidth() && y < site.ScaleHeight();
}

bool Button_XP::Raise(std::wstring_view name, std::initializer_list<EventArgument> arguments) {
  const std::weak_ptr<int> self = life_;
  const std::weak_ptr<const void> host = Site().Liveness();
  Site().RaiseEvent(name, std::span<const EventArgument>(arguments.begin(), arguments.size()));
  // The host's handler may have closed the window, and with it this control.
  return !self.expired() && !host.expired() && container_ != nullptr;
}


bool Button_XP::AccessClick() {
  if (container_ == nullptr) return false;
  if (Enabled() != kTrue) return true;
  if (!Raise(L"Click", {})) return false;
  GoToURL();
  return true;
}

void Button_XP::AccessKeyPress(int16_t) {
  if (container_ == nullptr) return;
  AccessClick();
}

void Button_XP::AmbientChanged(std::wstring_view) { Refresh(); }

void Button_XP::EnterFocus() {
  if (container_ == nullptr) return;
  g_HasFocus = 1;
  Refresh();
}

void Button_XP::ExitFocus() {
  if (container_ == nullptr) return;
  g_HasFocus = 0;
  g_IsDown = 0;
  g_SpaceSeen = 0;  // the key's release goes to the control that has the focus now
  Refresh();
}

void Button_XP::MouseDown(int16_t button, int16_t shift, float x, float y) {
  if (container_ == nullptr) return;
  OnMouseDown(button, shift, x, y);
}

void Button_XP::OnMouseDown(int16_t& button, int16_t& shift, float& x, float& y) {
  g_LastButton = button;
  g_LastShift = shift;
  g_LastX = x;
  g_LastY = y;
  if (button != kRightButton) {
    g_IsDown = 1;
    Refresh();
  }
  (void)Raise(L"MouseDown", {&button, &shift, &x, &y});
}

void Button_XP::DblClick() {
  if (container_ == nullptr) return;
  // The release that follows must reach the control wherever it happens.
  Site().SetMouseCapture();
  OnMouseDown(g_LastButton, g_LastShift, g_LastX, g_LastY);
}

void Button_XP::MouseMove(int16_t button, int16_t shift, float x, float y) {
  if (container_ == nullptr) return;
  if (Inside(x, y) && g_IsOver == 0) {
    UserControlContainer& site = Site();
    site.SetTimerEnabled(true);
    g_IsOver = 1;
    if (PictureHover_) Picture_ = PictureHover_;
    if (!Raise(L"MouseIn", {&shift})) return;
    Refresh();
    const std::weak_ptr<int> self = life_;
    const std::weak_ptr<const void> host = site.Liveness();
    site.DoEvents();
    // Anything may have run meanwhile, the closing of the window included.
    if (self.expired() || host.expired() || container_ == nullptr) return;
  }
  (void)Raise(L"MouseMove", {&button, &shift, &x, &y});
}

void Button_XP::MouseUp(int16_t button, int16_t shift, float x, float y) {
  if (container_ == nullptr) return;
  OnMouseUp(button, shift, x, y);
}

void Button_XP::OnMouseUp(int16_t& button, int16_t& shift, float& x, float& y) {
  g_IsDown = 0;
  if (button != kRightButton) {
    Refresh();
    if (Inside(x, y)) {
      PlaySoundFile(SoundClick_);
      if (!Raise(L"Click", {})) return;
      GoToURL();
    }
  }
  (void)Raise(L"MouseUp", {&button, &shift, &x, &y});
}

void Button_XP::KeyDown(int16_t keyCode, int16_t shift) {
  if (container_ == nullptr) return;
  if (keyCode == kSpace) g_SpaceSeen = 1;
  if (g_KeyLatch == 0) {
    if (keyCode == kSpace) {
      g_IsDown = 1;
      g_IsOver = 1;
      Refresh();
    }
    g_KeyLatch = 1;
  }
  (void)Raise(L"KeyDown", {&keyCode, &shift});
}

void Button_XP::KeyPress(int16_t keyAscii) {
  if (container_ == nullptr) return;
  (void)Raise(L"KeyPress", {&keyAscii});
}

void Button_XP::KeyUp(int16_t keyCode, int16_t shift) {
  if (container_ == nullptr) return;
  if (keyCode == kSpace && g_SpaceSeen == 1) {
    g_SpaceSeen = 0;
    g_IsDown = 0;
    g_IsOver = 0;
    Refresh();
    int16_t button = 1;
    int16_t keyShift = shift;
    float x = 0.0f;
    float y = 0.0f;
    const std::weak_ptr<int> self = life_;
    OnMouseUp(button, keyShift, x, y);
    if (self.expired() || container_ == nullptr) return;
  }
  g_KeyLatch = 0;
  (void)Raise(L"KeyUp", {&keyCode, &shift});
}

void Button_XP::TimerTick() {
  if (container_ == nullptr) return;
  UserControlContainer& site = Site();
  POINT cursor{};
  GetCursorPos(&cursor);
  if (WindowFromPoint(cursor) == site.Hwnd()) return;
  site.SetTimerEnabled(false);
  g_IsOver = 0;
  Picture_ = g_NormalPicture;
  if (!Raise(L"MouseOut", {&g_LastShift})) return;
  Refresh();
  if (g_IsDown == 1) {
    // Look released while away, but stay held: the return shows it pressed again.
    g_IsDown = 0;
    Refresh();
    g_IsDown = 1;
  }
}

}  // namespace brindlemark
